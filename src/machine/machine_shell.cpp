/*
 * Carries out shell requests that name Windows paths by turning each path into a host path with
 * paths_.ToHost and handing it to a helper for trash, moves, icons or shortcut targets. Launching
 * takes two steps instead: planner_ works out what to run and starter_ runs it.
 */
#include "machine/machine_shell.h"

#include "machine/host/host_move.h"
#include "machine/host/pe_icons.h"
#include "machine/host/shell_link.h"
#include "machine/host/trash.h"

namespace veltrix::machine {

bool MachineShell::Recycle(const std::string& path) { return MoveToTrash(paths_.ToHost(path)); }

bool MachineShell::Move(const std::string& from, const std::string& to) {
  return MoveHostPath(paths_.ToHost(from), paths_.ToHost(to));
}

void MachineShell::Launch(const platform::LaunchRequest& request) { starter_->Start(planner_.Plan(request)); }

bool MachineShell::RunControlPanelApplet(const std::string& module) {
  // An empty module is refused before anything is planned. True means only that Launch came back
  // without throwing, since it returns no result of its own.
  if (module.empty()) return false;
  Launch({"applet", module, ""});
  return true;
}

bool MachineShell::ShowFileProperties(const std::string&, const std::string&) { return false; }

std::optional<platform::IconImage> MachineShell::LoadIcon(const std::string& module, int index) {
  return ExtractIconFromFile(paths_.ToHost(module), index);
}

std::string MachineShell::ResolveShortcut(const std::string& lnk) { return ReadShellLinkTarget(paths_.ToHost(lnk)); }

}  // namespace veltrix::machine
