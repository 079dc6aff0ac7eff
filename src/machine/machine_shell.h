#pragma once
// The shell of the machine: the desktop's trash as the Recycle Bin, moves,
// special folders, the desktop's opener and Wine for programs, shortcuts and
// icons of Windows files.
#include <memory>

#include "machine/host/process_starter.h"
#include "machine/host/win_paths.h"
#include "machine/special_folders.h"
#include "machine/wine/wine_launch.h"
#include "platform/platform.h"

namespace veltrix::machine {

class MachineShell : public platform::Shell {
 public:
  MachineShell(const WinPaths& paths, registry::RegistryBackend& registry, std::optional<LaunchTools> tools,
               std::unique_ptr<ProcessStarter> starter)
      : paths_(paths), folders_(paths, registry), planner_(paths, std::move(tools)), starter_(std::move(starter)) {}

  bool Recycle(const std::string& path) override;
  bool Move(const std::string& from, const std::string& to) override;
  std::string SpecialFolder(int csidl, bool create) override { return folders_.Path(csidl, create); }
  void Launch(const platform::LaunchRequest& request) override;
  // Runs the applet through Wine's control panel; throws PlatformError when
  // Wine is needed and missing.
  bool RunControlPanelApplet(const std::string& module) override;
  // The machine has no properties sheet for files: false, nothing shown.
  bool ShowFileProperties(const std::string& path, const std::string& page) override;
  std::optional<platform::IconImage> LoadIcon(const std::string& module, int index) override;
  std::string ResolveShortcut(const std::string& lnk) override;

 private:
  const WinPaths& paths_;
  SpecialFolders folders_;
  LaunchPlanner planner_;
  std::unique_ptr<ProcessStarter> starter_;
};

}  // namespace veltrix::machine
