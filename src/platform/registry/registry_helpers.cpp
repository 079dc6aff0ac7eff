/*
 * Shared reads and writes that work through one RegistrySession. Some open a key by path, use it
 * and close it, which replaces any key the caller had open; ReadFlagValue and WriteCommandString
 * work on the key already open. Reads open keys without creating them.
 */
#include "platform/registry/registry_helpers.h"

#include "platform/registry/registry_text.h"

namespace veltrix::registry {

bool ReadPolicyFlag(RegistrySession& reg, std::string_view path, std::string_view name) {
  if (!reg.OpenKey(path, false)) return false;
  bool result = ReadFlagValue(reg, name);
  reg.CloseKey();
  return result;
}

std::string ReadRegString(RegistrySession& reg, std::string_view path, std::string_view name) {
  std::string result;
  if (reg.OpenKey(path, false)) {
    result = reg.ReadString(name);
    reg.CloseKey();
  }
  return result;
}

// The existence test comes first because ReadBool throws for a missing value. A value that exists
// with a type other than DWORD still throws.
bool ReadFlagValue(RegistrySession& reg, std::string_view name) {
  return reg.ValueExists(name) ? reg.ReadBool(name) : false;
}

std::string UserThousandSeparator(RegistrySession& reg) {
  std::string separator = ",";
  if (!reg.OpenKey("\\Control Panel\\International", false)) return separator;
  // ReadValue is used because ReadString throws on a non-text type, whereas here such a value
  // leaves the comma in place.
  const auto value = reg.ReadValue("sThousand");
  reg.CloseKey();
  if (value && (value->type == ValueType::Sz || value->type == ValueType::ExpandSz)) separator = DecodeRegString(value->data);
  return separator;
}

void WriteCommandString(RegistrySession& reg, std::string_view name, std::string_view text) {
  // A single percent sign is enough: "100%" is also written as REG_EXPAND_SZ.
  if (text.find('%') != std::string_view::npos) {
    reg.WriteExpandString(name, text);
  } else {
    reg.WriteString(name, text);
  }
}

void WriteRegStrings(RegistrySession& reg, std::string_view path, bool can_create,
                     std::span<const std::string_view> names, std::span<const std::string> values,
                     std::span<const WriteIntent> intents) {
  if (!reg.OpenKey(path, can_create)) return;
  // The shorter of the two spans ends the loop, so surplus names or values are ignored.
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) {
    IntentScope intent(reg, i < intents.size() ? intents[i] : reg.Intent());
    // Text goes back in the value's own string type: a path stored to be
    // expanded ("%SystemRoot%\...") must not turn into a literal one.
    const auto current = reg.ReadValue(names[i]);
    // A missing value, or one of another type, is written as REG_SZ.
    if (current && current->type == ValueType::ExpandSz) {
      reg.WriteExpandString(names[i], values[i]);
    } else {
      reg.WriteString(names[i], values[i]);
    }
  }
  reg.CloseKey();
}

}  // namespace veltrix::registry
