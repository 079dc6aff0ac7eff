#pragma once
// The text of a registry-editor file as the registry tools of Windows and
// Wine read it: "Windows Registry Editor Version 5.00", `[key]` sections
// with `"name"=data` lines, `[-key]` and `"name"=-` for deletions, CRLF line
// ends, written out as UTF-16LE with a byte-order mark.
#include <string>
#include <string_view>

#include "platform/registry/registry_types.h"

namespace veltrix::registry {

class RegFileText {
 public:
  RegFileText();
  // `key` is a full path, "HKEY_CURRENT_USER\\Software\\…". Each throws
  // ERegistryException for a key name the format cannot carry (a line break).
  // Opens the key's section (which makes the key) unless it is the one open.
  void OpenKey(std::string_view key);
  // Deletes the key with everything below it.
  void DeleteKey(std::string_view key);
  // Lines of the open section. Names are escaped (backslash, quote, line
  // breaks); data is written as text only where it reads back the same, and
  // as hex otherwise.
  void SetValue(std::string_view name, const RegValue& value);
  void DeleteValue(std::string_view name);
  // The file's bytes.
  std::string Bytes() const;

 private:
  std::u16string text_;
  std::u16string section_;  // the key whose section is open
};

}  // namespace veltrix::registry
