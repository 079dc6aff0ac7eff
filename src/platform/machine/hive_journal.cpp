/*
 * Applies a recorded list of registry changes to a hive in the order they were made, finding keys
 * by path from the root.
 */
#include "platform/machine/hive_journal.h"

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

// Names are gathered from the key upwards, then reversed. The root has no parent and is left out,
// so its path is empty, and FindKeyPath turns an empty path back into the root.
std::vector<std::string> KeyPathOf(const HiveKey& key) {
  std::vector<std::string> path;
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

void HiveJournal::Replay(HiveFile& file) const {
  for (const auto& op : ops_) {
    switch (op.kind) {
      case HiveOp::kCreateKey:
        MakeKeyPath(file, op.path);
        break;
      case HiveOp::kSetValue: {
        HiveKey& key = MakeKeyPath(file, op.path);
        const HiveValue* now = file.FindValue(key, op.name);
        // An equal value is not set again, so a hive that already holds it is left untouched.
        if (!now || !(now->value == op.value)) file.SetValue(key, op.name, op.value);
        break;
      }
      case HiveOp::kDeleteValue:
        if (HiveKey* key = FindKeyPath(file, op.path)) file.DeleteValue(*key, op.name);
        break;
      case HiveOp::kDeleteKey:
        // A key that has subkeys in this hive stays, with everything below it.
        if (HiveKey* key = FindKeyPath(file, op.path); key && file.Subkeys(*key).empty()) file.RemoveKey(*key);
        break;
    }
  }
}

}  // namespace veltrix::machine
