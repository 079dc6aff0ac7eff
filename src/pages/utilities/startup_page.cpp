#include "pages/utilities/startup_page.h"

#include <vector>

#include "pages/shared/browse_edit.h"
#include "pages/utilities/run_locations.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "platform/registry/registry_text.h"

namespace veltrix::pages {

namespace {
using registry::RegView;

constexpr int kCommandColumn = 1;
constexpr int kLocationColumn = 2;
// A new row starts where most programs register themselves.
constexpr std::size_t kNewRowLocation = 0;
constexpr std::string_view kFileFilter = "All files|*.*";

// The location whose key holds a location's values: the 32-bit view's key
// where it is a key of its own, else the native key it finds (a machine
// whose 32-bit view keeps no key there), which its native location shows.
std::size_t KeyHolder(registry::RegistrySession& reg, std::span<const StartupLocation> all, std::size_t l) {
  const StartupLocation& location = all[l];
  if (location.view == RegView::Native) return l;
  reg.SetRootKey(location.root, location.view);
  if (reg.SeparateWow32Key(location.KeyPath())) return l;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].view == RegView::Native && all[i].root == location.root && all[i].key_name == location.key_name)
      return i;
  }
  return l;
}
}  // namespace

bool StartupPage::ValueIdLess::operator()(const ValueId& a, const ValueId& b) const {
  if (a.first != b.first) return a.first < b.first;
  return registry::CompareNames(a.second, b.second) < 0;
}

StartupPage::StartupPage(PageHost& host) : Page(host, PageIds::StartupManager) {
  MakeBrowseEdit(host, Ledit17, BrowseKind::File, std::string(kFileFilter));
  BitBtn14.OnClick = [this] {
    ui::ListItem row = NumberedRow({{"< item ", " >"}, {"< Command ", " >"}}, static_cast<int>(ListView3.Items().size()) + 1);
    row.sub_items.push_back(StartupLocations(false)[kNewRowLocation].text);
    editors_.AddRow(std::move(row));
  };
  BitBtn15.OnClick = [this] { editors_.DeleteSelected(); };
  editors_.ShowSelection();
}

void StartupPage::Load() {
  ListView3.SetItemIndex(-1);
  ListView3.ClearItems();
  editors_.ShowSelection();
  known_.clear();
  shown_.Clear();
  auto& reg = Host().Registry();
  const auto locations = StartupLocations(reg.HasWow32View());
  std::vector<std::string> texts;
  for (const auto& location : locations) texts.push_back(location.text);
  ComboBox3.SetItemCaptions(texts);
  std::vector<ui::ListItem> rows;
  // A value that is not text ends the loading there; the rows read so far stay.
  try {
    for (std::size_t l = 0; l < locations.size(); ++l) {
      if (KeyHolder(reg, locations, l) != l) continue;  // listed by the location that holds the key
      const auto& location = locations[l];
      reg.SetRootKey(location.root, location.view);
      if (!reg.OpenKey(location.KeyPath(), false)) continue;
      registry::UsingOpenKey(reg, [&] {
        std::vector<std::string> names;
        reg.GetValueNames(names);
        for (const auto& name : names) {
          rows.push_back(ui::ListItem{name, {reg.ReadString(name), location.text}});
          known_.insert({l, name});
        }
      });
    }
  } catch (...) {
    ListView3.SetItems(std::move(rows));
    throw;
  }
  ListView3.SetItems(std::move(rows));
  shown_.Take(reg, RunKeys(reg));
}

std::vector<ShownKey> StartupPage::RunKeys(registry::RegistrySession& reg) const {
  const auto locations = StartupLocations(reg.HasWow32View());
  std::vector<ShownKey> keys;
  for (std::size_t l = 0; l < locations.size(); ++l) {
    if (KeyHolder(reg, locations, l) == l) keys.push_back({locations[l].root, locations[l].view, locations[l].KeyPath()});
  }
  return keys;
}

void StartupPage::Apply() {
  auto& reg = Host().Registry();
  if (!shown_.ConfirmOverwrite(Host())) return;
  ShownKeys::Rewrite rewrite(shown_, reg);
  // The list is the user's: it is written as it stands.
  registry::IntentScope decided(reg, registry::WriteIntent::Decided);
  const auto locations = StartupLocations(reg.HasWow32View());
  // Write the list first: a write that fails leaves every old value in place.
  std::set<ValueId, ValueIdLess> listed;
  for (const auto& row : ListView3.Items()) {
    const auto l = FindStartupLocation(locations, RowColumn(row, kLocationColumn));
    if (!l) continue;  // only the locations listed are ever written
    const auto& location = locations[*l];
    const std::string command = RowColumn(row, kCommandColumn);
    reg.SetRootKey(location.root, location.view);
    if (!reg.OpenKey(location.KeyPath(), true)) continue;
    registry::UsingOpenKey(reg, [&] { registry::WriteCommandString(reg, row.caption, command); });
    listed.insert({*l, row.caption});
    known_.insert({*l, row.caption});
  }
  // Then remove what the list no longer holds, of the values this page knows.
  // Two locations that reach one key hold one value of a name: it stays
  // while a row names it in either.
  std::vector<std::size_t> holder(locations.size());
  for (std::size_t l = 0; l < locations.size(); ++l) holder[l] = KeyHolder(reg, locations, l);
  std::set<ValueId, ValueIdLess> kept;
  for (const auto& [l, name] : listed) kept.insert({holder[l], name});
  for (auto it = known_.begin(); it != known_.end();) {
    if (kept.contains({holder[it->first], it->second})) {
      ++it;
      continue;
    }
    const auto& location = locations[it->first];
    reg.SetRootKey(location.root, location.view);
    if (reg.OpenKey(location.KeyPath(), false)) {
      reg.DeleteValue(it->second);
      reg.CloseKey();
    }
    it = known_.erase(it);
  }
}

}  // namespace veltrix::pages
