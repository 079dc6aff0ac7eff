#pragma once
// Where Windows finds the programs it starts: five Run-type keys under
// CurrentVersion, for the current user and for all users. A location's text
// is a scope prefix followed by the key's name ("All Users - RunOnce").
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/registry_types.h"

namespace veltrix::pages {

inline constexpr std::array<std::string_view, 5> RunKeyNames = {"Run", "RunOnce", "RunOnceEx", "RunServices",
                                                                "RunServicesOnce"};

struct RunScope {
  registry::Root root;
  std::string_view prefix;
};
inline constexpr std::array<RunScope, 2> RunScopes = {{
    {registry::Root::CurrentUser, "Current User - "},
    {registry::Root::LocalMachine, "All Users - "},
}};

// One of the ten locations, in the order the lists show and load them:
// the current user's five keys, then all users' five.
struct StartupLocation {
  registry::Root root;
  std::string_view key_name;
  std::string text;  // "Current User - Run"
  std::string KeyPath() const;
};

const std::array<StartupLocation, 10>& StartupLocations();
// The location whose text this is, exactly; nullopt for any other text.
std::optional<StartupLocation> FindStartupLocation(std::string_view text);
// "\Software\Microsoft\Windows\CurrentVersion\" + key name.
std::string RunKeyPath(std::string_view key_name);

}  // namespace veltrix::pages
