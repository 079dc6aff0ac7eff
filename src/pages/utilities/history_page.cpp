/*
 * Shows the entries of the history store and acts on the selected one. List copies the store's
 * entries into entries_, newest first, and fills the rows from that copy, and Selected leads from
 * the selected row back to its entry. Undo and Clear change the store and then call List again,
 * which replaces entries_ and so ends the life of pointers that Selected gave out earlier. Export
 * works on copies of the entries and changes neither the store nor the registry. The store can be
 * null, in which case the page stays empty and its buttons are disabled.
 */
#include "pages/utilities/history_page.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "history/history_store.h"
#include "history/reg_export.h"
#include "history/undo.h"
#include "pages/utilities/history_rows.h"
#include "platform/platform.h"
#include "platform/registry/registry_session.h"
#include "ui/dialogs.h"

namespace veltrix::pages {

namespace {
using ui::MessageButtons;
using ui::MessageKind;
using ui::MessageResult;

constexpr std::string_view kNoHistory = "No change history is kept for this machine.";
constexpr std::string_view kConflictQuestion = "These values were changed since this entry was made:\n";
constexpr std::string_view kOverwriteThem = "\nOverwrite them with what the entry replaced? No restores only the others.";
constexpr std::string_view kUndone = "The entry was undone.";
constexpr std::string_view kUndoneIncomplete = "The entry was marked incomplete: what it recorded was restored.";
constexpr std::string_view kLeft = "\nThese values were left as they are, changed since the entry was made:\n";
constexpr std::string_view kNotUndoable = "This entry cannot be undone.";
constexpr std::string_view kClearQuestion =
    "Clear the whole change history? What Veltrix changed stays as it is, but can no longer be undone here.";
constexpr std::string_view kNotCleared = "The change history could not be cleared.";
constexpr std::string_view kExportTitle = "Export history";
constexpr std::string_view kExportFilter = "Registration files (*.reg)|*.reg|All files (*.*)|*.*";
constexpr std::string_view kNotWritten = "Could not write ";
constexpr std::string_view kExported = " exported to ";

// Empty text for 0, which leaves the label blank while nothing was dropped.
std::string DroppedText(std::uint64_t dropped) {
  if (dropped == 0) return {};
  return dropped == 1 ? "1 older entry was dropped to keep the history within its size limit."
                      : std::to_string(dropped) + " older entries were dropped to keep the history within its size limit.";
}

// One line per change: where it is.
std::string Places(const std::vector<registry::RegChange>& changes) {
  std::string out;
  for (const auto& change : changes) out += registry::ChangePlace(change) + "\n";
  return out;
}
}  // namespace

HistoryPage::HistoryPage(PageHost& host) : Page(host, PageIds::History) {
  HistoryList.OnChange = [this] { ShowChanges(); };
  UndoBtn.OnClick = [this] { Undo(); };
  ClearHistoryBtn.OnClick = [this] { Clear(); };
  ExportBtn.OnClick = [this] { Export(); };
}

void HistoryPage::Load() {
  // The id is taken before List replaces entries_, since the pointer does not outlive that; 0
  // means nothing was selected.
  const history::Entry* shown = Selected();
  List(shown ? shown->id : 0);
}

void HistoryPage::List(std::uint64_t id) {
  history::HistoryStore* store = Host().History();
  entries_ = store ? store->Entries() : std::vector<history::Entry>{};
  // Rows and entries_ must keep this same order, because Export pairs them by position.
  std::reverse(entries_.begin(), entries_.end());
  DroppedLabel.SetCaption(store ? DroppedText(store->DroppedCount()) : std::string(kNoHistory));
  std::vector<ui::ListItem> rows;
  rows.reserve(entries_.size());
  // Starts at the newest row, or -1 for an empty list; the loop moves it only if an entry with the
  // wanted id is still there.
  int select = entries_.empty() ? -1 : 0;
  for (const auto& entry : entries_) {
    if (entry.id == id) select = static_cast<int>(rows.size());
    rows.push_back(HistoryEntryRow(entry));
  }
  // With the index at -1 Selected gives nullptr, so the old position is not read against the new
  // rows.
  HistoryList.SetItemIndex(-1);
  HistoryList.SetItems(std::move(rows));
  HistoryList.SetItemIndex(select);
  // Called directly, so that the changes list and the Undo button fit the new selection whether or
  // not setting the index raised OnChange.
  ShowChanges();
  ClearHistoryBtn.SetEnabled(!entries_.empty());
  ExportBtn.SetEnabled(!entries_.empty());
}

const history::Entry* HistoryPage::Selected() const {
  const int index = HistoryList.ItemIndex();
  if (index < 0 || index >= static_cast<int>(entries_.size())) return nullptr;
  // The index only finds the row; the entry is matched by the id in the row's data. The pointer
  // returned is into entries_ and is valid until the next List.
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
  // With no selection the changes list is empty as well, and Undo is disabled.
  UndoBtn.SetEnabled(entry && entry->undoable);
}

void HistoryPage::Undo() {
  history::HistoryStore* store = Host().History();
  const history::Entry* entry = Selected();
  if (!store || !entry) return;
  auto& reg = Host().Registry();
  auto& dialogs = Host().Dialogs();
  bool overwrite = false;
  // The question comes up only when some value differs from what the entry left. Without conflicts
  // overwrite stays false, as there is nothing to overwrite.
  if (const auto conflicts = history::UndoConflicts(reg, *entry); !conflicts.empty()) {
    const std::string question = std::string(kConflictQuestion) + Places(conflicts) + std::string(kOverwriteThem);
    // An answer other than Yes does not cancel the undo: it still runs and leaves the conflicting
    // values alone.
    overwrite = ui::ShowMessageBox(dialogs, question, MessageKind::Confirmation, MessageButtons::YesNo) ==
                MessageResult::Yes;
  }
  // The entry is passed by its id, and the store is handed over too because the undo is itself
  // recorded there.
  const history::UndoResult result = history::UndoEntry(reg, *store, entry->id, overwrite);
  // The list shows the undo's own entry; `entry` points into the list read before.
  List(result.entry.value_or(0));
  // Checked after the list was refreshed, so the page already shows the store's present state
  // behind the error message.
  if (!result.error.empty()) {
    ui::ShowMessageBox(dialogs, std::string(registry::kRegistryWriteError) + result.error, MessageKind::Error, MessageButtons::Ok);
    return;
  }
  if (result.status == history::UndoResult::Status::NotUndoable) {
    ui::ShowMessageBox(dialogs, std::string(kNotUndoable), MessageKind::Error, MessageButtons::Ok);
    return;
  }
  std::string said(result.was_incomplete ? kUndoneIncomplete : kUndone);
  // Values that were skipped are named, so the user sees which ones the undo did not restore.
  if (!result.left.empty()) said += std::string(kLeft) + Places(result.left);
  ui::ShowMessageBox(dialogs, said, MessageKind::Information, MessageButtons::Ok);
}

void HistoryPage::Clear() {
  history::HistoryStore* store = Host().History();
  if (!store) return;
  auto& dialogs = Host().Dialogs();
  if (ui::ShowMessageBox(dialogs, std::string(kClearQuestion), MessageKind::Confirmation, MessageButtons::YesNo) !=
      MessageResult::Yes)
    return;
  const bool cleared = store->Clear();
  // Runs on failure too, so the list shows what the store still holds.
  List(0);
  if (!cleared) ui::ShowMessageBox(dialogs, std::string(kNotCleared), MessageKind::Error, MessageButtons::Ok);
}

void HistoryPage::Export() {
  // The highlighted entries, else the one with the focus; oldest first.
  std::vector<history::Entry> chosen;
  const auto& rows = HistoryList.Items();
  // Bounded by both sizes, since the same index is used for the row and for entries_.
  for (std::size_t i = 0; i < rows.size() && i < entries_.size(); ++i) {
    if (rows[i].selected) chosen.push_back(entries_[i]);
  }
  if (chosen.empty()) {
    if (const history::Entry* entry = Selected()) chosen.push_back(*entry);
  }
  if (chosen.empty()) return;
  // The rows run newest first, the file oldest first: highlighted entries 9 and 7 are written as
  // 7, then 9.
  std::reverse(chosen.begin(), chosen.end());
  const bool reverse = ReverseBox.Checked();
  auto& dialogs = Host().Dialogs();
  const auto chosen_path = dialogs.SaveFile(ui::FileDialogRequest{
      std::string(kExportTitle), std::string(kExportFilter), reverse ? "history-reverse.reg" : "history.reg"});
  if (!chosen_path) return;
  std::string path = *chosen_path;
  const auto name_start = path.find_last_of('\\');
  // The search for a dot starts at the last backslash, so a dot in a folder name does not count as
  // an extension: "C:\my.dir\history" becomes "C:\my.dir\history.reg", while "C:\data\history.txt"
  // stays as it is.
  if (path.find('.', name_start == std::string::npos ? 0 : name_start) == std::string::npos) path += ".reg";
  std::string text;
  // The whole text is built before the file is opened for writing, so an entry that cannot be
  // exported leaves an existing file untouched.
  try {
    text = history::ExportReg(chosen, reverse ? history::RegDirection::Reverse : history::RegDirection::Change);
  } catch (const registry::ERegistryException& e) {
    ui::ShowMessageBox(dialogs, e.what(), MessageKind::Error, MessageButtons::Ok);
    return;
  }
  platform::Files* files = Host().Platform().files;
  // A platform without file access is reported in the same way as a failed write.
  if (!files || !files->WriteFile(path, text)) {
    ui::ShowMessageBox(dialogs, std::string(kNotWritten) + path + ".", MessageKind::Error, MessageButtons::Ok);
    return;
  }
  const std::string count = chosen.size() == 1 ? "1 entry" : std::to_string(chosen.size()) + " entries";
  ui::ShowMessageBox(dialogs, count + std::string(kExported) + path + ".", MessageKind::Information, MessageButtons::Ok);
}

}  // namespace veltrix::pages
