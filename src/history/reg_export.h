#pragma once
// History entries as a registry-editor file, for review or to carry to
// another machine: the changes they made, or their reverse (what undoing
// them restores, a deleted key with the values it held).
#include <string>
#include <vector>

#include "history/history_entry.h"

namespace veltrix::history {

enum class RegDirection : std::uint8_t { Change, Reverse };

// The file's bytes (UTF-16LE with its byte-order mark, CRLF). The entries
// are taken in the order given for the change and the other way round for
// the reverse. Throws registry::ERegistryException for a key name the
// format cannot carry.
std::string ExportReg(const std::vector<Entry>& entries, RegDirection direction);

}  // namespace veltrix::history
