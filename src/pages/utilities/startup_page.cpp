#include "pages/utilities/startup_page.h"

#include <vector>

#include "pages/utilities/run_locations.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "platform/registry/registry_text.h"

namespace veltrix::pages {

namespace {
constexpr std::size_t kCommandColumn = 0;
constexpr std::size_t kLocationColumn = 1;
// A new row starts where most programs register themselves.
constexpr std::size_t kNewRowLocation = 0;

std::optional<std::size_t> LocationIndex(std::string_view text) {
  const auto& all = StartupLocations();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].text == text) return i;
  }
  return std::nullopt;
}

const std::string& SubItem(const ui::ListItem& row, std::size_t column) {
  static const std::string empty;
  return column < row.sub_items.size() ? row.sub_items[column] : empty;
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

  ListView3.OnChange = [this] { ListView3Click(); };
  ListView3.OnClick = [this] { ListView3Click(); };
  ListView3.OnEdited = [this](int index, std::string& text) {
    if (index == ListView3.ItemIndex()) Ledit16.SetText(text);
  };
  Ledit16.OnChange = [this] {
    const int i = ListView3.ItemIndex();
    if (i >= 0) ListView3.SetItemCaption(i, Ledit16.Text());
  };
  Ledit17.OnChange = [this] { SetSelectedSubItem(kCommandColumn, Ledit17.Text()); };
  ComboBox3.OnChange = [this] {
    if (ComboBox3.ItemIndex() >= 0) SetSelectedSubItem(kLocationColumn, ComboBox3.Text());
  };
  BitBtn14.OnClick = [this] {
    const std::string n = std::to_string(ListView3.Items().size() + 1);
    ListView3.AddItem(ui::ListItem{"< item " + n + " >",
                                   {"< Command " + n + " >", StartupLocations()[kNewRowLocation].text}});
    ListView3.SetItemIndex(static_cast<int>(ListView3.Items().size()) - 1);
  };
  BitBtn15.OnClick = [this] {
    const int i = ListView3.ItemIndex();
    if (i < 0) return;
    auto rows = ListView3.Items();
    rows.erase(rows.begin() + i);
    ListView3.SetItemIndex(-1);
    ListView3.SetItems(std::move(rows));
    ListView3Click();
  };
  ListView3Click();
}

void StartupPage::SetSelectedSubItem(std::size_t column, const std::string& text) {
  const int i = ListView3.ItemIndex();
  if (i < 0) return;
  auto rows = ListView3.Items();
  auto& row = rows[static_cast<std::size_t>(i)];
  if (row.sub_items.size() <= column) row.sub_items.resize(column + 1);
  row.sub_items[column] = text;
  ListView3.SetItems(std::move(rows));
}

void StartupPage::ListView3Click() {
  const int i = ListView3.ItemIndex();
  const bool selected = i >= 0;
  if (!selected) {
    Ledit16.SetText("");
    Ledit17.SetText("");
    ComboBox3.SetItemIndex(-1);
  }
  Ledit16.SetEnabled(selected);
  Ledit17.SetEnabled(selected);
  ComboBox3.SetEnabled(selected);
  BitBtn15.SetEnabled(selected);
  if (!selected) return;
  // Copies: each editor's change handler writes back into the row.
  const ui::ListItem row = ListView3.Items()[static_cast<std::size_t>(i)];
  Ledit16.SetText(row.caption);
  Ledit17.SetText(SubItem(row, kCommandColumn));
  const auto location = LocationIndex(SubItem(row, kLocationColumn));
  ComboBox3.SetItemIndex(location ? static_cast<int>(*location) : -1);
}

void StartupPage::Load() {
  ListView3.SetItemIndex(-1);
  ListView3.ClearItems();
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
  const auto& locations = StartupLocations();
  // Write the list first: a write that fails leaves every old value in place.
  std::set<ValueId, ValueIdLess> listed;
  for (const auto& row : ListView3.Items()) {
    const auto l = LocationIndex(SubItem(row, kLocationColumn));
    if (!l) continue;  // only the ten locations are ever written
    const auto& location = locations[*l];
    const std::string& command = SubItem(row, kCommandColumn);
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
