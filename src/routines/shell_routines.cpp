/*
 * Passes requests on to the platform shell and returns its answers unchanged. Two of the functions
 * turn down unusable arguments first, so the shell does not see an empty module name or a resource
 * id below one from them.
 */
#include "routines/routines.h"

namespace veltrix::routines {

std::string GetSpecialFolder(platform::Shell& shell, int csidl, bool create) {
  return shell.SpecialFolder(csidl, create);
}

std::optional<platform::IconImage> LoadIconFromModule(platform::Shell& shell, const std::string& module,
                                                      int resource_id) {
  // The shell counts a negative index as minus a resource id.
  if (module.empty() || resource_id <= 0) return std::nullopt;
  // Resource id 101 goes out as index -101. Zero is refused above because negating it does not
  // give a negative index.
  return shell.LoadIcon(module, -resource_id);
}

bool RunControlPanelApplet(platform::Shell& shell, const std::string& module) {
  if (module.empty()) return false;
  return shell.RunControlPanelApplet(module);
}

bool ShowFileProperties(platform::Shell& shell, const std::string& path, const std::string& page) {
  return shell.ShowFileProperties(path, page);
}

std::string ResolveShortcut(platform::Shell& shell, const std::string& lnk) { return shell.ResolveShortcut(lnk); }

}  // namespace veltrix::routines
