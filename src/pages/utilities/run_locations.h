#pragma once
// Where Windows finds the programs it starts: five Run-type keys under
// CurrentVersion, for the current user and for all users, and on a machine
// with a 32-bit registry view that view's five for all users, where 32-bit
// installers register theirs. A location's text is a scope prefix followed
// by the key's name ("All Users - RunOnce", "All Users (32-bit) - Run").
#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/registry/registry_types.h"

namespace veltrix::pages {

inline constexpr std::array<std::string_view, 5> RunKeyNames = {"Run", "RunOnce", "RunOnceEx", "RunServices",
                                                                "RunServicesOnce"};

struct RunScope {
  registry::Root root;
  registry::RegView view;
  std::string_view prefix;
};
// A scope's prefix holds Wow32Mark exactly when it names the 32-bit view.
inline constexpr std::array<RunScope, 3> RunScopes = {{
    {registry::Root::CurrentUser, registry::RegView::Native, "Current User - "},
    {registry::Root::LocalMachine, registry::RegView::Native, "All Users - "},
    {registry::Root::LocalMachine, registry::RegView::Wow32, "All Users (32-bit) - "},
}};

struct StartupLocation {
  registry::Root root;
  registry::RegView view;
  std::string_view key_name;
  std::string text;  // "Current User - Run"
  std::string KeyPath() const;
};

// The locations in the order the lists show and load them: the current
// user's five keys, all users' five, then, with `wow32_view`, the 32-bit
// view's five.
std::span<const StartupLocation> StartupLocations(bool wow32_view);
// The position among `locations` of the one whose text this is, exactly;
// nullopt for any other text.
std::optional<std::size_t> FindStartupLocation(std::span<const StartupLocation> locations, std::string_view text);
// "\Software\Microsoft\Windows\CurrentVersion\" + key name.
std::string RunKeyPath(std::string_view key_name);

}  // namespace veltrix::pages
