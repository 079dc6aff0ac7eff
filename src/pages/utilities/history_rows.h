#pragma once
// How the History page shows the change history: an entry as a row of the
// entries list, and one change of it as a row of the changes list.
#include <cstdint>
#include <string>

#include "history/history_entry.h"
#include "ui/control.h"

namespace veltrix::pages {

// Columns of the entries list: time (caption), page, action, state.
// The row's data is the entry's id.
ui::ListItem HistoryEntryRow(const history::Entry& entry);
// The id an entries-list row stands for; 0 when it names none.
std::uint64_t HistoryEntryId(const ui::ListItem& row);
// Columns of the changes list: key (caption), value name, "before → after".
ui::ListItem HistoryChangeRow(const registry::RegChange& change);
// Local time, "yyyy-mm-dd hh:mm:ss".
std::string HistoryTimeText(std::int64_t unix_seconds);

}  // namespace veltrix::pages
