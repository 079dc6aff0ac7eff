/*
 * Ties the general machine interface to a Wine prefix: OpenMachine settles the folder and opens
 * the platform on it, and the resulting PrefixMachine answers by asking that platform.
 */
#include "machine/machine_dir.h"
#include "machine/wine/wine_server.h"
#include "open/prefix/prefix_machine.h"

namespace veltrix::open {

std::string PrefixMachine::WindowsPathOf(const std::string& host_path) const {
  return prefix_->Paths().WindowsPathOf(host_path);
}

// A path that cannot be translated comes back as an empty string instead of an exception, so
// callers test for empty.
std::string PrefixMachine::HostPathOf(const std::string& windows_path) const {
  try {
    return prefix_->Paths().ToHost(windows_path).string();
  } catch (const std::exception&) {
    return {};
  }
}

bool PrefixMachine::WineRunning() const { return machine::WineServerRunning(dir_); }

bool MachinesCanBeChosen() { return true; }

std::unique_ptr<Machine> OpenMachine(const std::optional<std::filesystem::path>& dir) {
  const std::filesystem::path chosen = machine::ChooseMachineDir(dir);
  return std::make_unique<PrefixMachine>(chosen, machine::MachinePlatform::Open(chosen));
}

std::vector<FoundMachine> ToFoundMachines(std::vector<machine::FoundMachine> found) {
  std::vector<FoundMachine> out;
  for (auto& m : found) {
    // Copied out before the push, because m.kind is moved from in the same initializer that takes
    // the title.
    const std::string title(machine::KindTitle(m.kind));
    out.push_back({std::move(m.path), std::move(m.name), std::move(m.kind), title, m.wine_running});
  }
  return out;
}

std::vector<FoundMachine> ListMachines() {
  return ToFoundMachines(machine::DiscoverMachines(machine::PlacesFromEnvironment()));
}

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace veltrix::open
