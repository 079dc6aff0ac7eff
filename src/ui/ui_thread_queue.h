#pragma once
// Work a background thread hands to the UI thread, run in the order it was
// posted. The page model stays free of any toolkit: whoever owns the UI
// thread runs what is pending, the window when its wake-up call tells it to
// (from its event loop), veltrix-cli while it waits for a scan to end.
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace veltrix::ui {

class UiThreadQueue {
 public:
  // Any thread. The wake-up runs on the posting thread after the task is queued.
  void Post(std::function<void()> task);
  // The UI thread: runs every task queued so far, oldest first.
  void RunPending();
  // The UI thread: waits until a task is queued, then runs what is pending.
  void WaitAndRunPending();
  // Set once by the owner of the UI thread before work starts; must be safe to
  // call from any thread.
  void SetWakeup(std::function<void()> wakeup);

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::vector<std::function<void()>> tasks_;
  std::function<void()> wakeup_;
};

}  // namespace veltrix::ui
