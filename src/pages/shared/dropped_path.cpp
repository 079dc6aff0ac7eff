/*
 * Examines dropped paths through the platform's shell and file services, either of which may be
 * null.
 */
#include "pages/shared/dropped_path.h"

#include "platform/platform.h"
#include "routines/routines.h"

namespace veltrix::pages {

std::string ResolveDroppedPath(PageHost& host, const std::string& path) {
  platform::Shell* shell = host.Platform().shell;
  // Without a shell, a shortcut is returned as its own path.
  if (shell && routines::HasExtension(path, "lnk")) return routines::ResolveShortcut(*shell, path);
  return path;
}

bool IsDroppedFolder(PageHost& host, const std::string& path) {
  platform::Files* files = host.Platform().files;
  return files && routines::IsDirectory(*files, path);
}

}  // namespace veltrix::pages
