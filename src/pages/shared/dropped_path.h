#pragma once
// Paths dropped on the window, as the pages that take them see them.
#include <string>

#include "pages/page.h"

namespace veltrix::pages {

// A dropped shortcut (.lnk) stands for its target; any other path for itself.
// Raises platform::PlatformError when a shortcut cannot be read, which ends
// the handling of the drop.
std::string ResolveDroppedPath(PageHost& host, const std::string& path);
// Whether a dropped path is a folder of the machine.
bool IsDroppedFolder(PageHost& host, const std::string& path);

}  // namespace veltrix::pages
