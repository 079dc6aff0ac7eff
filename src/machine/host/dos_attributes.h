#pragma once
// Windows file attributes of host files, kept as Wine keeps them: read-only
// is the absence of write permission, hidden and system live in the extended
// attribute "user.DOSATTRIB", names starting with a dot are hidden, and every
// file that is not a folder carries the archive bit.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace veltrix::machine {

// Attributes of an entry examined without following a link (lstat data).
std::uint32_t DosAttributes(const std::filesystem::path& path, const std::string& name, const struct stat& info);
// Sets read-only, hidden and system; false for a link or when the host
// refuses. The other bits are derived and need no storing.
bool SetDosAttributes(const std::filesystem::path& path, std::uint32_t attributes);

}  // namespace veltrix::machine
