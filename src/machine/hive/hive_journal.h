#pragma once
// What a session changed in one hive, as a list of operations kept until the
// hive is saved. When another program rewrote the file in the meantime, the
// file is read anew and the operations are replayed on its content, so both
// the other program's changes and ours land; where both changed the same
// value, a value the user decided wins (it is the later decision) and one
// written back as it was shown gives way. The same list becomes the patch
// handed to a running Wine.
#include <optional>
#include <string>
#include <vector>

#include "machine/hive/hive_file.h"
#include "platform/registry/registry_types.h"

namespace veltrix::machine {

struct HiveOp {
  enum Kind { kCreateKey, kDeleteKey, kSetValue, kDeleteValue };
  Kind kind = kCreateKey;
  std::vector<std::string> path;  // key names from the hive's root, no link on the way
  std::string name;               // the value's name ("" is the default value)
  registry::RegValue value;       // kSetValue only
  // For values: how the write meets another program's change, and what the
  // value was before it (nullopt: missing), which tells whether there was one.
  registry::WriteIntent intent = registry::WriteIntent::Decided;
  std::optional<registry::RegValue> before = std::nullopt;
};

// The key names from the hive's root down to `key`.
std::vector<std::string> KeyPathOf(const HiveKey& key);
// The key at `path` in the hive; nullptr when one of its keys is missing.
HiveKey* FindKeyPath(HiveFile& file, const std::vector<std::string>& path);

class HiveJournal {
 public:
  void Record(HiveOp op) { ops_.push_back(std::move(op)); }
  const std::vector<HiveOp>& Ops() const { return ops_; }
  bool Empty() const { return ops_.empty(); }
  void Clear() { ops_.clear(); }

  // Applies the operations to `file` in order: a value written into a key that
  // is gone makes the key again; a value or key already gone stays gone; a key
  // that gained subkeys meanwhile is kept with them (deleting it would lose
  // what the other program wrote). A value the file holds otherwise than it
  // was before the operation was changed by the other program: a Kept write
  // leaves it, a Decided one replaces it and its name goes to `overwritten`.
  void Replay(HiveFile& file, std::vector<std::string>& overwritten) const;

 private:
  std::vector<HiveOp> ops_;
};

}  // namespace veltrix::machine
