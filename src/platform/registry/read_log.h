#pragma once
// The values a reader saw, each as it was first read (or that it was
// missing), so that a later write can tell whether another program changed
// the value meanwhile. Names compare as the registry compares them.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/registry/registry_types.h"

namespace veltrix::registry {

class ReadLog {
 public:
  void Clear() {
    seen_.clear();
    missing_.clear();
  }
  // What was read of the value; nullptr when it was not read.
  const std::optional<RegValue>* Find(Root root, RegView view, std::string_view path, std::string_view name) const;
  // Notes a read; a value read before keeps what was read first.
  void NoteRead(Root root, RegView view, std::string_view path, std::string_view name, const std::optional<RegValue>& value);
  // A key that did not open because it is missing: every value below it was
  // read as missing, unless one was read (or written) before.
  void NoteMissingKey(Root root, RegView view, std::string_view path);
  // Notes what this program wrote (nullopt: deleted): its own writes are not
  // another program's change.
  void NoteWrite(Root root, RegView view, std::string_view path, std::string_view name, const std::optional<RegValue>& value);
  // This program deleted the key and its subtree: what was read there no
  // longer tells another program's changes.
  void ForgetKey(Root root, RegView view, std::string_view path);

 private:
  // Whether the key or one above it was noted missing.
  bool KeyMissing(const std::u16string& key) const;

  std::map<std::u16string, std::optional<RegValue>, std::less<>> seen_;
  std::set<std::u16string, std::less<>> missing_;  // keys, as KeyPlace spells them
};

}  // namespace veltrix::registry
