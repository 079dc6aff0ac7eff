#pragma once
// The Linux machine as a whole: a Wine prefix (or a fresh default machine)
// with its registry, files, shell, system facts and instance lock, and the
// program's folder filled from the build's resources when first looked into.
#include <filesystem>
#include <memory>

#include "machine/autostart_entry.h"
#include "machine/host/instance_lock.h"
#include "machine/host/win_paths.h"
#include "machine/machine_files.h"
#include "machine/machine_registry.h"
#include "machine/machine_shell.h"
#include "machine/machine_system.h"
#include "platform/platform.h"

namespace veltrix::machine {

class MachinePlatform {
 public:
  // Makes `dir` a machine when it is missing or empty and opens its hives;
  // the program's folder is filled when first looked into. Throws MachineDirError, std::runtime_error
  // or registry::ERegistryException with the reason it cannot.
  static std::unique_ptr<MachinePlatform> Open(const std::filesystem::path& dir);
  // The same with the caller's launch tools (none: found on the host when
  // first needed) and process starter (a front end that only reports
  // launches, tests).
  static std::unique_ptr<MachinePlatform> Open(const std::filesystem::path& dir, std::optional<LaunchTools> tools,
                                               std::unique_ptr<ProcessStarter> starter);

  // The seam the application runs on; valid while this object lives.
  platform::Platform View();
  MachineRegistry& Registry() { return *registry_; }
  const WinPaths& Paths() const { return paths_; }

 private:
  MachinePlatform(const std::filesystem::path& dir, std::unique_ptr<MachineRegistry> registry,
                  std::optional<LaunchTools> tools,
                  std::unique_ptr<ProcessStarter> starter);

  WinPaths paths_;
  std::unique_ptr<MachineRegistry> registry_;
  MachineFiles files_;
  MachineSystem system_;
  MachineShell shell_;
  MachineInstanceLock lock_;
  AutostartEntry autostart_;
};

}  // namespace veltrix::machine
