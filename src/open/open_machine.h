#pragma once
// Where every front end gets its machine: the running Windows, a Wine
// prefix's folder, or the default machine. The front ends see only this
// interface; which back-end stands behind it is decided here alone.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/registry/registry_backend.h"

namespace veltrix::open {

// A machine, open: the seam the application runs on and what a front end
// tells the user about it. Valid while this object lives.
class Machine {
 public:
  virtual ~Machine() = default;
  virtual platform::Platform View() = 0;
  virtual registry::RegistryBackend& Registry() = 0;
  // A prefix's folder; empty for the running system.
  virtual std::filesystem::path Dir() const = 0;
  // A path picked on the computer as the machine's programs see it, and
  // back; "" where there is none. Paths are the system's own on Windows.
  virtual std::string WindowsPathOf(const std::string& host_path) const = 0;
  virtual std::string HostPathOf(const std::string& windows_path) const = 0;
  // Whether Wine runs on the machine now (never for the running system).
  virtual bool WineRunning() const = 0;
};

// Whether a machine can be chosen at all (--machine, the Machine menu): not
// on Windows, where the machine is the running system.
bool MachinesCanBeChosen();

// The machine chosen as the command-line driver chooses it: `dir`, else
// $WINEPREFIX, else the default machine; the running system on Windows.
// Throws std::exception with the reason it cannot be used.
std::unique_ptr<Machine> OpenMachine(const std::optional<std::filesystem::path>& dir);

// A machine found on the computer, for the Machine menu and --list-machines.
struct FoundMachine {
  std::filesystem::path path;
  std::string name;  // a Proton prefix is named after its game
  std::string kind;  // "wine", "winetricks", "bottles", "lutris", "proton", "veltrix", "wineprefix"
  std::string kind_title;  // how the kind reads in a menu: "Steam Proton"
  bool wine_running = false;
};
// Every Wine prefix found for the current user; nothing on Windows.
std::vector<FoundMachine> ListMachines();
// How a machine reads in a menu: "Half-Life 2 (Steam Proton)", with
// " - Wine is running" when it is.
std::string MachineTitle(const FoundMachine& m);

// The program's arguments as UTF-8, and standard output set to write "\n"
// as it is (both as on Linux already).
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace veltrix::open
