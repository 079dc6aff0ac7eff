#pragma once
// The program's folder inside the machine, C:\Program Files\Veltrix, with
// the files it reads there (help pages, readme, licence, skins) copied from
// the build's resources.
#include <filesystem>
#include <string_view>

namespace veltrix::machine {

inline constexpr std::string_view kExeDir = "C:\\Program Files\\Veltrix";

// The resources folder: $VELTRIX_RESOURCES_DIR, "resources" beside the
// running program, ../share/veltrix/resources, then the source tree's.
// Empty when none exists.
std::filesystem::path FindResources();

// Copies every file of `resources` that is missing or outdated in `target`
// (the host folder of the program's folder), making folders as needed;
// links in either tree are never followed. False when a copy failed.
bool InstallResources(const std::filesystem::path& resources, const std::filesystem::path& target);

}  // namespace veltrix::machine
