#pragma once
// A history entry as one JSON line, the form veltrix-cli --history prints:
// {"id":N,"time":"2026-12-15T09:13:32Z","page":"misc","action":"apply",
//  "complete":true,"undoable":true,"changes":[…]}.
#include <string>

#include "history/history_entry.h"

namespace veltrix::app {

std::string HistoryEntryJson(const history::Entry& entry);

}  // namespace veltrix::app
