#pragma once
// Shortcuts: the target of a Windows .lnk file (the Shell Link binary format).
#include <filesystem>
#include <string>

namespace veltrix::machine {

// The target path the shortcut's link information records, as a Windows
// path in UTF-8 ("C:\Tools\app.exe", "\\server\share\doc.txt"): the local
// base path plus the common path suffix, else the network share plus the
// suffix. Throws platform::PlatformError when the file cannot be read, is not
// a shortcut, or records no such path.
std::string ReadShellLinkTarget(const std::filesystem::path& lnk);

}  // namespace veltrix::machine
