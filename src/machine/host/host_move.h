#pragma once
// Moving a file, link or folder on the host as the shell's silent move does:
// into a folder that exists, replacing a file of the same name, across file
// systems by copy and delete. Links are moved as links, never followed.
#include <filesystem>

namespace veltrix::machine {

bool MoveHostPath(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace veltrix::machine
