#pragma once
// Whether a wineserver serves a prefix. While one does, it owns the registry
// in memory and would overwrite whatever we write to the hive files.
#include <filesystem>
#include <vector>

namespace veltrix::machine {

// The sockets a wineserver of this prefix listens on:
// server-<dev>-<inode>/socket (device and inode of the prefix folder in hex)
// under /tmp/.wine-<uid>/, and under /tmp/<name>/ when the prefix holds a
// file "wineserver" naming that folder (as Debian's Wine does).
std::vector<std::filesystem::path> WineServerSockets(const std::filesystem::path& prefix);

// True when one of those sockets accepts a connection.
bool WineServerRunning(const std::filesystem::path& prefix);

}  // namespace veltrix::machine
