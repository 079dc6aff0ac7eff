#pragma once
// Steam's own text files: the list of its game libraries
// (steamapps/libraryfolders.vdf) and a game's manifest
// (steamapps/appmanifest_<appid>.acf). Both are nested "key" "value" / "key" { … }
// blocks of quoted strings.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix::machine {

// The library folders a libraryfolders.vdf lists: every "path" value, and
// the numbered entries of the older form ("1" "/mnt/games").
std::vector<std::filesystem::path> ParseLibraryFolders(std::string_view vdf);

// The game's "name" in an app manifest; "" when it has none.
std::string ParseAppManifestName(std::string_view acf);

}  // namespace veltrix::machine
