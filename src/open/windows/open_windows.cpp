// On Windows the machine is the running system itself.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "open/open_machine.h"
#include "win32/win32_args.h"
#include "win32/win32_platform.h"

namespace veltrix::open {

namespace {

// Holds the Win32 platform by value, so the registry reference it hands out lives only as long as
// this object. Host and Windows paths are the same thing here, hence both translations return
// their input.
class RunningSystem : public Machine {
 public:
  platform::Platform View() override { return system_.View(); }
  registry::RegistryBackend& Registry() override { return system_.Registry(); }
  std::filesystem::path Dir() const override { return {}; }
  std::string WindowsPathOf(const std::string& host_path) const override { return host_path; }
  std::string HostPathOf(const std::string& windows_path) const override { return windows_path; }
  bool WineRunning() const override { return false; }

 private:
  platform::win32::Win32Platform system_;
};

}  // namespace

bool MachinesCanBeChosen() { return false; }

std::unique_ptr<Machine> OpenMachine(const std::optional<std::filesystem::path>&) {
  return std::make_unique<RunningSystem>();
}

std::vector<FoundMachine> ListMachines() { return {}; }

// Call it before the first output, since it also changes the mode of stdout. The parameters are
// ignored: Windows fills argv in the ANSI code page, which cannot hold every file name.
std::vector<std::string> ProgramArguments(int, char**) {
  // Lines that end in "\n" alone, as on Linux.
  _setmode(_fileno(stdout), _O_BINARY);
  return platform::win32::Utf8Arguments();
}

}  // namespace veltrix::open
