#include "ui/ui_thread_queue.h"

namespace veltrix::ui {

void UiThreadQueue::Post(std::function<void()> task) {
  std::function<void()> wakeup;
  {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    // Copied under the lock and called after it is released, so the wake-up may use this queue
    // without deadlock.
    wakeup = wakeup_;
  }
  posted_.notify_all();
  if (wakeup) wakeup();
}

void UiThreadQueue::RunPending() {
  std::vector<std::function<void()>> tasks;
  {
    std::lock_guard lock(mutex_);
    // Swapping lets tasks run unlocked; what they post waits for the next call.
    tasks.swap(tasks_);
  }
  for (auto& task : tasks) task();
}

void UiThreadQueue::WaitAndRunPending() {
  {
    std::unique_lock lock(mutex_);
    posted_.wait(lock, [this] { return !tasks_.empty(); });
  }
  // RunPending takes the same non-recursive mutex, so the wait's lock must be gone by now.
  RunPending();
}

void UiThreadQueue::SetWakeup(std::function<void()> wakeup) {
  std::lock_guard lock(mutex_);
  wakeup_ = std::move(wakeup);
}

}  // namespace veltrix::ui
