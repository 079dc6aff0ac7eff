#include "pages/utilities/history_page.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "history/history_store.h"
#include "pages/utilities/history_rows.h"

namespace veltrix::pages {

namespace {
constexpr std::string_view kNoHistory = "No change history is kept for this machine.";
}  // namespace

HistoryPage::HistoryPage(PageHost& host) : Page(host, PageIds::History) {
  HistoryList.OnChange = [this] { ShowChanges(); };
}

void HistoryPage::Load() {
  const history::Entry* shown = Selected();
  List(shown ? shown->id : 0);
}

void HistoryPage::List(std::uint64_t id) {
  history::HistoryStore* store = Host().History();
  entries_ = store ? store->Entries() : std::vector<history::Entry>{};
  std::reverse(entries_.begin(), entries_.end());
  DroppedLabel.SetCaption(store ? "" : std::string(kNoHistory));
  std::vector<ui::ListItem> rows;
  rows.reserve(entries_.size());
  int select = entries_.empty() ? -1 : 0;
  for (const auto& entry : entries_) {
    if (entry.id == id) select = static_cast<int>(rows.size());
    rows.push_back(HistoryEntryRow(entry));
  }
  HistoryList.SetItemIndex(-1);
  HistoryList.SetItems(std::move(rows));
  HistoryList.SetItemIndex(select);
  ShowChanges();
  ClearHistoryBtn.SetEnabled(!entries_.empty());
  ExportBtn.SetEnabled(!entries_.empty());
}

const history::Entry* HistoryPage::Selected() const {
  const int index = HistoryList.ItemIndex();
  if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
  const std::uint64_t id = HistoryEntryId(HistoryList.Items()[static_cast<std::size_t>(index)]);
  for (const auto& entry : entries_) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

void HistoryPage::ShowChanges() {
  const history::Entry* entry = Selected();
  std::vector<ui::ListItem> rows;
  if (entry) {
    for (const auto& change : entry->changes) rows.push_back(HistoryChangeRow(change));
  }
  ChangesList.SetItems(std::move(rows));
  UndoBtn.SetEnabled(entry && entry->undoable);
}

}  // namespace veltrix::pages
