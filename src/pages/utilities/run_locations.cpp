#include "pages/utilities/run_locations.h"

#include "platform/registry/key_paths.h"

namespace veltrix::pages {

namespace {
constexpr std::string_view kCurrentVersion = registry::KeyPaths[11];
}  // namespace

std::string RunKeyPath(std::string_view key_name) {
  return std::string(kCurrentVersion) + "\\" + std::string(key_name);
}

std::string StartupLocation::KeyPath() const { return RunKeyPath(key_name); }

const std::array<StartupLocation, 10>& StartupLocations() {
  static const std::array<StartupLocation, 10> locations = [] {
    std::array<StartupLocation, 10> out;
    std::size_t i = 0;
    for (const RunScope& scope : RunScopes) {
      for (std::string_view name : RunKeyNames) {
        out[i++] = StartupLocation{scope.root, name, std::string(scope.prefix) + std::string(name)};
      }
    }
    return out;
  }();
  return locations;
}

std::optional<StartupLocation> FindStartupLocation(std::string_view text) {
  for (const auto& location : StartupLocations()) {
    if (location.text == text) return location;
  }
  return std::nullopt;
}

}  // namespace veltrix::pages
