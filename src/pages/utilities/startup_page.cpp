#include "pages/utilities/startup_page.h"

#include <vector>

#include "pages/shared/browse_edit.h"
#include "pages/utilities/run_locations.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "platform/registry/registry_text.h"

namespace veltrix::pages {

namespace {
constexpr int kCommandColumn = 1;
constexpr int kLocationColumn = 2;
// A new row starts where most programs register themselves.
constexpr std::size_t kNewRowLocation = 0;
constexpr std::string_view kFileFilter = "All files|*.*";

std::optional<std::size_t> LocationIndex(std::string_view text) {
  const auto& all = StartupLocations();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].text == text) return i;
  }
  return std::nullopt;
}
}  // namespace

bool StartupPage::ValueIdLess::operator()(const ValueId& a, const ValueId& b) const {
  if (a.first != b.first) return a.first < b.first;
  return registry::CompareNames(a.second, b.second) < 0;
}

StartupPage::StartupPage(PageHost& host) : Page(host, PageIds::StartupManager) {
  std::vector<std::string> texts;
  for (const auto& location : StartupLocations()) texts.push_back(location.text);
  ComboBox3.SetItemCaptions(texts);
  MakeBrowseEdit(host, Ledit17, BrowseKind::File, std::string(kFileFilter));
  BitBtn14.OnClick = [this] {
    ui::ListItem row = NumberedRow({{"< item ", " >"}, {"< Command ", " >"}}, static_cast<int>(ListView3.Items().size()) + 1);
    row.sub_items.push_back(StartupLocations()[kNewRowLocation].text);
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
  auto& reg = Host().Registry();
  const auto& locations = StartupLocations();
  std::vector<ui::ListItem> rows;
  // A value that is not text ends the loading there; the rows read so far stay.
  try {
    for (std::size_t l = 0; l < locations.size(); ++l) {
      const auto& location = locations[l];
      reg.SetRootKey(location.root);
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
}

void StartupPage::Apply() {
  auto& reg = Host().Registry();
  // The list is the user's: it is written as it stands.
  registry::IntentScope decided(reg, registry::WriteIntent::Decided);
  const auto& locations = StartupLocations();
  // Write the list first: a write that fails leaves every old value in place.
  std::set<ValueId, ValueIdLess> listed;
  for (const auto& row : ListView3.Items()) {
    const auto l = LocationIndex(RowColumn(row, kLocationColumn));
    if (!l) continue;  // only the ten locations are ever written
    const auto& location = locations[*l];
    const std::string command = RowColumn(row, kCommandColumn);
    reg.SetRootKey(location.root);
    if (!reg.OpenKey(location.KeyPath(), true)) continue;
    registry::UsingOpenKey(reg, [&] { registry::WriteCommandString(reg, row.caption, command); });
    listed.insert({*l, row.caption});
    known_.insert({*l, row.caption});
  }
  // Then remove what the list no longer holds, of the values this page knows.
  for (auto it = known_.begin(); it != known_.end();) {
    if (listed.contains(*it)) {
      ++it;
      continue;
    }
    const auto& location = locations[it->first];
    reg.SetRootKey(location.root);
    if (reg.OpenKey(location.KeyPath(), false)) {
      reg.DeleteValue(it->second);
      reg.CloseKey();
    }
    it = known_.erase(it);
  }
}

}  // namespace veltrix::pages
