#include "open/open_machine.h"

#include <array>
#include <string_view>
#include <utility>

namespace veltrix::open {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kKindNames = {{
    {"wine", "Wine"},
    {"winetricks", "winetricks"},
    {"bottles", "Bottles"},
    {"lutris", "Lutris"},
    {"proton", "Steam Proton"},
    {"veltrix", "Veltrix's own"},
    {"wineprefix", "WINEPREFIX"},
}};

std::string_view KindName(std::string_view kind) {
  for (const auto& [k, name] : kKindNames) {
    if (k == kind) return name;
  }
  return kind;
}

}  // namespace

std::string MachineTitle(const FoundMachine& m) {
  std::string title = m.name;
  if (!m.kind.empty()) title.append(" (").append(KindName(m.kind)).append(")");
  if (m.wine_running) title += " - Wine is running";
  return title;
}

}  // namespace veltrix::open
