#pragma once
// The History page: the machine's change history, newest first; the changes
// of the selected entry; Undo of an entry, Clear history, and the entries
// exported as a registry file.
#include <cstdint>
#include <vector>

#include "history/history_entry.h"
#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

class HistoryPage : public Page {
 public:
  explicit HistoryPage(PageHost& host);

  void Load() override;

  using K = ui::ControlKind;
  // Rows: caption = time, sub-items = page, action, state; data = the entry's id.
  ui::Control HistoryList{*this, "HistoryList", K::ListView};
  // Rows: caption = key, sub-items = value name, "before → after".
  ui::Control ChangesList{*this, "ChangesList", K::ListView};
  // Says when entries were dropped for the size limit, or that no history is kept.
  ui::Control DroppedLabel{*this, "DroppedLabel", K::Label};
  ui::Control UndoBtn{*this, "UndoBtn", K::Button, "&Undo"};
  ui::Control ClearHistoryBtn{*this, "ClearHistoryBtn", K::Button, "C&lear history"};
  ui::Control ExportBtn{*this, "ExportBtn", K::Button, "&Export..."};
  // Export writes what the entries replaced instead of what they changed.
  ui::Control ReverseBox{*this, "ReverseBox", K::CheckBox, "Export the re&verse"};

 private:
  // The entry of the list's selected row; nullptr when none.
  const history::Entry* Selected() const;
  void ShowChanges();
  // Restores what the selected entry replaced, asking before it overwrites
  // values changed since.
  void Undo();
  // Empties the history after a question.
  void Clear();
  // Writes the highlighted entries (else the selected one), or their reverse,
  // to a registry file the user names.
  void Export();
  // Lists the entries anew and selects entry `id` (the newest when it is gone).
  void List(std::uint64_t id);

  std::vector<history::Entry> entries_;  // as listed: newest first
};

}  // namespace veltrix::pages
