#pragma once
// The threaded file search behind Disk Cleanup's scan. A worker thread walks
// the locations depth first and reports folders and matching files; the
// reports reach the UI thread through its queue, in walk order, and the
// finish report comes after every file report. The worker never waits for
// the UI thread, so "St&op" only has to raise a flag and join it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace veltrix::ui {
class UiThreadQueue;
}

namespace veltrix::pages::diskclean {

struct SearchCriteria {
  std::string locations;  // ";"-separated folders
  std::string masks;      // ";"-separated file-name masks
  std::uint32_t allowed_attributes = 0;  // of read-only, hidden, system, archive
  std::uint64_t min_size = 0;            // bytes; 0 = no limit
  std::uint64_t max_size = 0;
};

struct FoundFile {
  std::string folder;  // ends in "\"
  std::string name;
  std::uint64_t size = 0;
  std::uint32_t attributes = 0;
  std::int64_t write_time = 0;  // Unix seconds
};

class FileSearch {
 public:
  FileSearch(platform::Files& files, ui::UiThreadQueue& ui_queue);
  // Aborts a running search.
  ~FileSearch();
  FileSearch(const FileSearch&) = delete;
  FileSearch& operator=(const FileSearch&) = delete;

  // Notifications, all on the UI thread. OnFolder may skip folders that were
  // passed while the UI thread was busy: only the latest one matters there.
  std::function<void()> OnBegin;
  std::function<void(const std::string& folder)> OnFolder;
  std::function<void(std::vector<FoundFile>& files)> OnFiles;
  std::function<void()> OnFinish;

  // Nothing when a search runs already. Otherwise takes a copy of the
  // criteria, runs OnBegin, starts the worker and returns.
  void Start(const SearchCriteria& criteria);
  // Marks the search aborted, waits for the worker, delivers what it reported
  // before it stopped and the finish. Nothing when no search runs.
  void Abort();
  // Running from Start until OnFinish has returned.
  bool Running() const { return running_; }
  bool Aborted() const { return aborted_; }
  // Folders announced since the search began; final once it has finished.
  int FoldersScanned() const { return folders_scanned_; }

  // Runs the reports that have reached the UI thread so far.
  void Deliver();

 private:
  struct Channel;
  struct Walker;
  void Finish();

  platform::Files& files_;
  ui::UiThreadQueue& ui_queue_;
  std::shared_ptr<Channel> channel_;
  std::thread worker_;
  bool running_ = false;
  std::atomic<bool> aborted_{false};
  std::atomic<int> folders_scanned_{0};
};

}  // namespace veltrix::pages::diskclean
