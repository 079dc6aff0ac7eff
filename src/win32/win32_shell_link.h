#pragma once
// The shell-link object (.lnk files).
#include <string>

namespace veltrix::platform::win32 {

// Loads the .lnk file, resolves it without any window (the target may have
// moved) and returns the target's short 8.3 path. Throws PlatformError with
// the OLE error of the first step that fails.
std::string ResolveShellLink(const std::string& lnk);

}  // namespace veltrix::platform::win32
