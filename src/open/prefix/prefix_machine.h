#pragma once
// A Wine prefix (or the default machine) as an open machine. Tests make one
// from a prefix they opened with their own launch tools.
#include <memory>

#include "machine/machine_discovery.h"
#include "machine/machine_platform.h"
#include "open/open_machine.h"

namespace veltrix::open {

class PrefixMachine : public Machine {
 public:
  PrefixMachine(std::filesystem::path dir, std::unique_ptr<machine::MachinePlatform> prefix)
      : dir_(std::move(dir)), prefix_(std::move(prefix)) {}

  platform::Platform View() override { return prefix_->View(); }
  registry::RegistryBackend& Registry() override { return prefix_->Registry(); }
  std::filesystem::path Dir() const override { return dir_; }
  std::string WindowsPathOf(const std::string& host_path) const override;
  std::string HostPathOf(const std::string& windows_path) const override;
  bool WineRunning() const override;

 private:
  std::filesystem::path dir_;
  std::unique_ptr<machine::MachinePlatform> prefix_;
};

// The prefixes discovery found, as the front ends list them.
std::vector<FoundMachine> ToFoundMachines(std::vector<machine::FoundMachine> found);

}  // namespace veltrix::open
