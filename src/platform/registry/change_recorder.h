#pragma once
// The registry changes of one step (an Apply, an undo) as their net effect:
// a value written and written again keeps its first "before" and its last
// "after", a key deleted and made again is no change, and whatever ends as
// it began is left out. The session tells the recorder each change it makes.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry_types.h"

namespace veltrix::registry {

// A key as the registry stores it: HKEY_CLASSES_ROOT is
// HKEY_LOCAL_MACHINE\Software\Classes, and the 32-bit view is reached
// through its Wow6432Node path. The root is never ClassesRoot.
struct StoredKey {
  Root root = Root::CurrentUser;
  std::string path;
};
// `wow32` is true when `view` is the 32-bit one on a machine that has it.
StoredKey StoredKeyPath(Root root, std::string_view path, bool wow32);

struct RegChange {
  enum class Kind : std::uint8_t { Value, Key };
  Kind kind = Kind::Value;
  Root root = Root::CurrentUser;
  std::string key;
  std::string name;  // a value's; "" is the default value
  // A value's type and data; nullopt: it did not exist.
  std::optional<RegValue> before;
  std::optional<RegValue> after;
  // A key's existence.
  bool key_before = false;
  bool key_after = false;
  bool operator==(const RegChange&) const = default;
  bool Unchanged() const { return kind == Kind::Value ? before == after : key_before == key_after; }
};

// A value's name as messages and lists show it: "(Default)" for the unnamed one.
std::string ShownValueName(std::string_view name);
// Where a change is, for messages: "HKEY_CURRENT_USER\Software\...\NoFileMenu";
// a key change is its key alone.
std::string ChangePlace(const RegChange& change);

class ChangeRecorder {
 public:
  void ValueChanged(const StoredKey& key, std::string_view name, const std::optional<RegValue>& before,
                    const std::optional<RegValue>& after);
  void KeyChanged(const StoredKey& key, bool before, bool after);
  // The net changes in the order each was first made; the recorder starts anew.
  std::vector<RegChange> Take();

 private:
  void Note(RegChange change);
  struct Less {
    bool operator()(const RegChange& a, const RegChange& b) const;
  };
  std::vector<RegChange> changes_;
  std::map<RegChange, std::size_t, Less> index_;
};

}  // namespace veltrix::registry
