#pragma once
// The single-instance rule on the machine: an exclusive flock on a file in
// the user's runtime folder keyed by the machine folder (or in the machine
// folder), so one copy runs per user and machine. The lock goes with the
// process, even on a crash.
#include <filesystem>
#include <string>

#include "platform/platform.h"

namespace veltrix::machine {

class MachineInstanceLock : public platform::InstanceLock {
 public:
  explicit MachineInstanceLock(std::filesystem::path machine_dir) : machine_dir_(std::move(machine_dir)) {}
  ~MachineInstanceLock() override;
  MachineInstanceLock(const MachineInstanceLock&) = delete;
  MachineInstanceLock& operator=(const MachineInstanceLock&) = delete;

  bool Acquire(const std::string& name) override;

 private:
  std::filesystem::path machine_dir_;
  int fd_ = -1;
};

}  // namespace veltrix::machine
