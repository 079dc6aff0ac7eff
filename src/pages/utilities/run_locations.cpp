/*
 * Builds the table of startup locations by crossing each scope with each key name, and looks
 * locations up by their text. The table is made once, on the first call, and callers get views
 * into it.
 */
#include "pages/utilities/run_locations.h"

#include "pages/shared/view_mark.h"
#include "platform/registry/key_paths.h"

namespace veltrix::pages {

namespace {
// The two native scopes come first.
constexpr std::size_t kNativeLocations = 2 * RunKeyNames.size();

// Stops the build if a scope's prefix and its registry view disagree about the 32-bit mark.
static_assert([] {
  for (const RunScope& scope : RunScopes) {
    const bool marked = scope.prefix.find(Wow32Mark) != std::string_view::npos;
    if (marked != (scope.view == registry::RegView::Wow32)) return false;
  }
  return true;
}());
}  // namespace

std::string RunKeyPath(std::string_view key_name) {
  return std::string(registry::CurrentVersionKey) + "\\" + std::string(key_name);
}

std::string StartupLocation::KeyPath() const { return RunKeyPath(key_name); }

std::span<const StartupLocation> StartupLocations(bool wow32_view) {
  // Static, so the spans handed out stay valid after the call.
  static const auto locations = [] {
    std::array<StartupLocation, RunScopes.size() * RunKeyNames.size()> out;
    std::size_t i = 0;
    for (const RunScope& scope : RunScopes) {
      for (std::string_view name : RunKeyNames) {
        out[i++] = StartupLocation{scope.root, scope.view, name, std::string(scope.prefix) + std::string(name)};
      }
    }
    return out;
  }();
  // Gives 15 locations with the 32-bit view and the first 10 without it, so an index means the
  // same location in both.
  return std::span<const StartupLocation>(locations).first(wow32_view ? locations.size() : kNativeLocations);
}

std::optional<std::size_t> FindStartupLocation(std::span<const StartupLocation> locations, std::string_view text) {
  for (std::size_t i = 0; i < locations.size(); ++i) {
    if (locations[i].text == text) return i;
  }
  return std::nullopt;
}

}  // namespace veltrix::pages
