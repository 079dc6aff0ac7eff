/*
 * Replays recorded registry edits on a hive whose content may differ by now. Keys are addressed by
 * names from the root, not by pointers, so a path taken in one HiveFile can be looked up in
 * another. Operations run in recorded order, each seeing what earlier ones left.
 */
#include "machine/hive/hive_journal.h"

#include <algorithm>

namespace veltrix::machine {

namespace {

HiveKey& MakeKeyPath(HiveFile& file, const std::vector<std::string>& path) {
  HiveKey* node = &file.Root();
  for (const auto& name : path) {
    HiveKey* child = file.FindChild(*node, name);
    node = child ? child : &file.AddChild(*node, name);
  }
  return *node;
}

}  // namespace

std::vector<std::string> KeyPathOf(const HiveKey& key) {
  std::vector<std::string> path;
  // The root has no parent and adds no name, so its path is empty, which FindKeyPath resolves to
  // the root again.
  for (const HiveKey* k = &key; k->parent; k = k->parent) path.emplace_back(k->name);
  std::reverse(path.begin(), path.end());
  return path;
}

HiveKey* FindKeyPath(HiveFile& file, const std::vector<std::string>& path) {
  HiveKey* node = &file.Root();
  for (const auto& name : path) {
    node = file.FindChild(*node, name);
    if (!node) return nullptr;
  }
  return node;
}

void HiveJournal::Replay(HiveFile& file, std::vector<std::string>& overwritten) const {
  // Whether the other program changed the value the operation changes, and
  // whether the operation still applies.
  auto lands = [&](const HiveOp& op, const HiveValue* now, const std::optional<registry::RegValue>& after) {
    const std::optional<registry::RegValue> found = now ? std::optional(now->value) : std::nullopt;
    if (found == op.before) return true;
    if (op.intent == registry::WriteIntent::Kept) return false;
    // With before 1 and after 3, finding 2 is reported, but finding 3 is not, as both sides agree.
    if (found != after) overwritten.push_back(op.name);
    return true;
  };
  for (const auto& op : ops_) {
    switch (op.kind) {
      case HiveOp::kCreateKey:
        MakeKeyPath(file, op.path);
        break;
      case HiveOp::kSetValue: {
        HiveKey* existing = FindKeyPath(file, op.path);
        const HiveValue* now = existing ? file.FindValue(*existing, op.name) : nullptr;
        // Decided before MakeKeyPath, so a Kept write that gives way does not bring a missing key
        // back.
        if (!lands(op, now, op.value)) break;
        HiveKey& key = existing ? *existing : MakeKeyPath(file, op.path);
        if (!now || !(now->value == op.value)) file.SetValue(key, op.name, op.value);
        break;
      }
      case HiveOp::kDeleteValue:
        if (HiveKey* key = FindKeyPath(file, op.path); key && lands(op, file.FindValue(*key, op.name), std::nullopt))
          file.DeleteValue(*key, op.name);
        break;
      case HiveOp::kDeleteKey:
        // Asks Subkeys, since the key's own list is also empty while its indexing is deferred.
        if (HiveKey* key = FindKeyPath(file, op.path); key && file.Subkeys(*key).empty()) file.RemoveKey(*key);
        break;
    }
  }
}

}  // namespace veltrix::machine
