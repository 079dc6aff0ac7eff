/*
 * Turns the changes of history entries into the bytes of a registry file. ExportReg chooses the
 * order, and Write turns the changes into key and value lines. For the reverse direction Reversed
 * prepares each entry's list first, so the same Write serves both.
 */
#include "history/reg_export.h"

#include <algorithm>
#include <string_view>

#include "platform/registry/reg_file_text.h"
#include "platform/registry/registry_text.h"

namespace veltrix::history {

namespace {

using registry::RegChange;

std::vector<RegChange> Reversed(const std::vector<RegChange>& changes) {
  std::vector<RegChange> out(changes.rbegin(), changes.rend());
  for (auto& change : out) {
    std::swap(change.before, change.after);
    std::swap(change.key_before, change.key_after);
  }
  return out;
}

// The character after the shared head must be a backslash: "Software\App\Sub" lies below
// "Software\App", but "Software\Apple" does not.
bool IsAtOrBelow(const RegChange& change, const RegChange& key) {
  if (change.root != key.root || change.key.size() < key.key.size()) return false;
  const std::string_view head = std::string_view(change.key).substr(0, key.key.size());
  return registry::SameName(head, key.key) &&
         (change.key.size() == key.key.size() || change.key[key.key.size()] == '\\');
}

// A value deleted in a key the same step deletes goes with the key: its own
// line would open the key's section and so make the key again.
bool GoesWithADeletedKey(const RegChange& value, const std::vector<RegChange>& changes) {
  return std::any_of(changes.begin(), changes.end(), [&](const RegChange& c) {
    return c.kind == RegChange::Kind::Key && c.key_before && !c.key_after && IsAtOrBelow(value, c);
  });
}

// Deletions are judged against the whole list, so a value's line is left out whether its key is
// deleted earlier or later in the step.
void Write(registry::RegFileText& file, const std::vector<RegChange>& changes) {
  for (const auto& change : changes) {
    const std::string key = std::string(registry::RootName(change.root)) + "\\" + change.key;
    if (change.kind == RegChange::Kind::Key) {
      if (change.key_after) {
        file.OpenKey(key);
      } else {
        file.DeleteKey(key);
      }
    } else if (change.after) {
      file.OpenKey(key);
      file.SetValue(change.name, *change.after);
    } else if (!GoesWithADeletedKey(change, changes)) {
      file.OpenKey(key);
      file.DeleteValue(change.name);
    }
  }
}

}  // namespace

std::string ExportReg(const std::vector<Entry>& entries, RegDirection direction) {
  registry::RegFileText file;
  if (direction == RegDirection::Change) {
    for (const auto& entry : entries) Write(file, entry.changes);
  } else {
    // Newest entry first, so the oldest state is written last: for a value taken from 1 to 2 and
    // then from 2 to 3, the file sets 2 and then 1.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) Write(file, Reversed(it->changes));
  }
  return file.Bytes();
}

}  // namespace veltrix::history
