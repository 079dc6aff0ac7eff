#pragma once
// Every Wine prefix on the computer that lives in a well-known place: the
// plain ~/.wine, winetricks' prefixes, Bottles' bottles, Lutris games, Steam
// Proton's per-game prefixes in every Steam library, $WINEPREFIX, and
// Veltrix's own default machine.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix::machine {

// Which program keeps the prefix.
namespace MachineKinds {
inline constexpr std::string_view Wine = "wine";              // ~/.wine
inline constexpr std::string_view Winetricks = "winetricks";  // ~/.local/share/wineprefixes/*
inline constexpr std::string_view Bottles = "bottles";
inline constexpr std::string_view Lutris = "lutris";
inline constexpr std::string_view Proton = "proton";          // steamapps/compatdata/<appid>/pfx
inline constexpr std::string_view Veltrix = "veltrix";        // the default machine
inline constexpr std::string_view WinePrefixVariable = "wineprefix";  // named by $WINEPREFIX only
}  // namespace MachineKinds
// How a kind reads in a menu ("Steam Proton"); an unknown kind as it is.
std::string_view KindTitle(std::string_view kind);

struct FoundMachine {
  std::filesystem::path path;
  std::string name;  // a Proton prefix is named after its game
  std::string kind;  // one of MachineKinds
  bool wine_running = false;
};

// Where to look: the user's home folder, $WINEPREFIX and the default machine.
struct DiscoveryPlaces {
  std::filesystem::path home;
  std::optional<std::filesystem::path> wine_prefix;
  std::filesystem::path default_machine;
};
// From the environment ($HOME, $WINEPREFIX, $XDG_DATA_HOME).
DiscoveryPlaces PlacesFromEnvironment();

// Each prefix once (by its real path), in the order of the kinds above with
// $WINEPREFIX last unless it was found as something else. The default machine
// is listed even before its first use creates it.
std::vector<FoundMachine> DiscoverMachines(const DiscoveryPlaces& places);

}  // namespace veltrix::machine
