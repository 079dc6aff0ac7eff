#include "machine/machine_platform.h"

#include "machine/host/exe_dir.h"
#include "machine/machine_dir.h"

namespace veltrix::machine {

std::unique_ptr<MachinePlatform> MachinePlatform::Open(const std::filesystem::path& dir) {
  return Open(dir, std::nullopt, std::make_unique<DetachedProcessStarter>());
}

std::unique_ptr<MachinePlatform> MachinePlatform::Open(const std::filesystem::path& dir,
                                                       std::optional<LaunchTools> tools,
                                                       std::unique_ptr<ProcessStarter> starter) {
  PrepareMachine(dir);
  auto registry = MachineRegistry::Open(dir);
  std::unique_ptr<MachinePlatform> machine(
      new MachinePlatform(dir, std::move(registry), std::move(tools), std::move(starter)));
  // Help, readme, licence and skins are copied the first time anything looks
  // into the program's folder, so a command that never does starts sooner. A
  // machine without them still runs, so a copy that fails is not fatal (the
  // help command reports the missing page).
  machine->paths_.FillOnFirstLook(kExeDir, [](const std::filesystem::path& folder) {
    if (const auto resources = FindResources(); !resources.empty()) InstallResources(resources, folder);
  });
  return machine;
}

MachinePlatform::MachinePlatform(const std::filesystem::path& dir, std::unique_ptr<MachineRegistry> registry,
                                 std::optional<LaunchTools> tools, std::unique_ptr<ProcessStarter> starter)
    : paths_(dir),
      registry_(std::move(registry)),
      files_(paths_),
      system_(paths_, *registry_),
      shell_(paths_, *registry_, std::move(tools), std::move(starter)),
      lock_(dir) {}

platform::Platform MachinePlatform::View() {
  platform::Platform view;
  view.registry = registry_.get();
  view.files = &files_;
  view.shell = &shell_;
  view.system = &system_;
  view.instance_lock = &lock_;
  view.exe_dir = std::string(kExeDir);
  view.session_start = &autostart_;
  return view;
}

}  // namespace veltrix::machine
