#include "history/undo.h"

#include <algorithm>
#include <utility>

#include "history/recorded_step.h"

namespace veltrix::history {

namespace {

using registry::RegChange;
using registry::RegistrySession;
using registry::RegValue;

// Keys in an entry are as stored (classes under HKLM\Software\Classes, the
// 32-bit view by its Wow6432Node path): the native view reaches them there.
std::string FromRoot(const std::string& key) { return "\\" + key; }

// The key before is closed first: a key that does not open leaves none open
// for a write to land in by mistake.
bool OpenStored(RegistrySession& reg, const RegChange& change, bool create) {
  reg.CloseKey();
  reg.SetRootKey(change.root, registry::RegView::Native);
  return reg.OpenKey(FromRoot(change.key), create);
}

// The value as it is now; nothing when it cannot be read.
std::optional<std::optional<RegValue>> ValueNow(RegistrySession& reg, const RegChange& change) {
  try {
    if (!OpenStored(reg, change, false)) return std::optional<std::optional<RegValue>>(std::in_place);
    return std::optional<std::optional<RegValue>>(std::in_place, reg.ReadValue(change.name));
  } catch (const registry::ERegistryException&) {
    return std::nullopt;
  }
}

// Neither what the entry left nor what the undo restores. A value that
// cannot be read is none: the write that restores it meets the fault and
// reports it.
bool IsConflict(const RegChange& change, const std::optional<std::optional<RegValue>>& now) {
  return now && *now != change.after && *now != change.before;
}

void RestoreValue(RegistrySession& reg, const RegChange& change) {
  if (change.before) {
    OpenStored(reg, change, true);
    reg.WriteValue(change.name, *change.before);
  } else if (OpenStored(reg, change, false)) {
    reg.DeleteValue(change.name);
  }
}

// A key the entry made goes only when nothing is left in it: what remains
// there now is not the entry's (its own values and subkeys were undone first).
void RemoveMadeKey(RegistrySession& reg, const RegChange& change) {
  if (!OpenStored(reg, change, false)) return;
  std::vector<std::string> names;
  reg.GetValueNames(names);
  const bool empty = names.empty() && !reg.HasSubKeys();
  reg.CloseKey();
  if (empty) reg.DeleteKey(FromRoot(change.key));
}

void RestoreKey(RegistrySession& reg, const RegChange& change) {
  if (change.key_before) {
    reg.SetRootKey(change.root, registry::RegView::Native);
    reg.CreateKey(FromRoot(change.key));
  } else {
    RemoveMadeKey(reg, change);
  }
}

// Writes as the user's own decision, compared with nothing read before.
class UndoScopes {
 public:
  explicit UndoScopes(RegistrySession& reg) : log_(reg, nullptr), intent_(reg, registry::WriteIntent::Decided) {}

 private:
  registry::ReadLogScope log_;
  registry::IntentScope intent_;
};

}  // namespace

std::vector<RegChange> UndoConflicts(RegistrySession& reg, const Entry& entry) {
  UndoScopes scopes(reg);
  reg.Backend().Refresh();
  std::vector<RegChange> conflicts;
  for (const auto& change : entry.changes) {
    if (change.kind == RegChange::Kind::Value && IsConflict(change, ValueNow(reg, change))) conflicts.push_back(change);
  }
  reg.CloseKey();
  return conflicts;
}

UndoResult UndoEntry(RegistrySession& reg, HistoryStore& store, std::uint64_t id, bool overwrite) {
  UndoResult result;
  const std::optional<Entry> entry = store.Find(id);
  if (!entry || !entry->undoable) {
    result.status = UndoResult::Status::NotUndoable;
    return result;
  }
  result.was_incomplete = !entry->complete;
  UndoScopes scopes(reg);
  // Compared with the registry's files as they are now.
  reg.Backend().Refresh();
  Entry undo;
  undo.page = entry->page;
  undo.action = "undo";
  const StepResult step = RunRecordedStep(reg, &store, std::move(undo), [&] {
    for (auto it = entry->changes.rbegin(); it != entry->changes.rend(); ++it) {
      const RegChange& change = *it;
      if (change.kind == RegChange::Kind::Key) {
        RestoreKey(reg, change);
        continue;
      }
      const auto now = ValueNow(reg, change);
      if (now && *now == change.before) continue;
      if (!overwrite && IsConflict(change, now)) {
        result.left.push_back(change);
        continue;
      }
      RestoreValue(reg, change);
    }
    reg.CloseKey();
  });
  // The conflicts in the order the entry made them.
  std::reverse(result.left.begin(), result.left.end());
  result.entry = step.entry;
  result.error = step.error.empty() ? step.save_error : step.error;
  if (!result.left.empty()) result.status = UndoResult::Status::Partial;
  return result;
}

}  // namespace veltrix::history
