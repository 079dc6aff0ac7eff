#pragma once
// The lock every Veltrix process takes on a prefix while it reads, merges and
// writes its hive files, so two writers never lose each other's update. It is
// an advisory lock on the prefix folder itself: nothing is created in the
// user's prefix, and a lock left by a process that died goes with it.
#include <filesystem>

namespace veltrix::machine {

class HiveLock {
 public:
  // Waits for the lock (a few seconds at most); throws
  // registry::ERegistryException naming the folder when it cannot be had.
  explicit HiveLock(const std::filesystem::path& prefix);
  ~HiveLock();
  HiveLock(const HiveLock&) = delete;
  HiveLock& operator=(const HiveLock&) = delete;

 private:
  int fd_ = -1;
};

}  // namespace veltrix::machine
