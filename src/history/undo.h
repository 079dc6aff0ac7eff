#pragma once
// Undo of one history entry: what the entry replaced comes back, as a step of
// its own that the history records in turn.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "history/history_entry.h"
#include "history/history_store.h"
#include "platform/registry/registry_session.h"

namespace veltrix::history {

// The value changes of `entry` whose value now holds neither what the entry left
// nor what an undo would restore (a value already back as it was is no conflict).
std::vector<registry::RegChange> UndoConflicts(registry::RegistrySession& reg, const Entry& entry);

struct UndoResult {
  enum class Status : std::uint8_t { Done, Partial, NotUndoable };
  Status status = Status::Done;
  std::vector<registry::RegChange> left;  // conflicts left as they are
  std::optional<std::uint64_t> entry;      // the undo's own history entry
  std::string error;                       // a registry error's text, "" when none
  bool was_incomplete = false;             // the entry undone was marked incomplete
};

// Restores what entry `id` replaced, in reverse order (values, keys made are deleted
// when empty of anything the entry did not make, deleted subtrees come back with their
// values). The undo is itself an entry (action "undo", the entry's page), so it can be
// undone in turn. Conflicts are overwritten only when `overwrite` is true.
// NotUndoable: no entry `id`, or one marked not undoable.
UndoResult UndoEntry(registry::RegistrySession& reg, HistoryStore& store, std::uint64_t id, bool overwrite);

}  // namespace veltrix::history
