#pragma once
// Small helpers over the session that the pages share. They use whatever
// RootKey is current: the caller selects the root first.
#include <span>
#include <string>
#include <string_view>

#include "platform/registry/registry_session.h"

namespace veltrix::registry {

// A flag under a key the page may not be able to open: false when the key or
// the value is missing.
bool ReadPolicyFlag(RegistrySession& reg, std::string_view path, std::string_view name);
// "" when the key or the value is missing.
std::string ReadRegString(RegistrySession& reg, std::string_view path, std::string_view name);
// On the key already open: false when the value is missing.
bool ReadFlagValue(RegistrySession& reg, std::string_view name);
// The user's thousands separator ("sThousand" of the current user's
// international settings); "," when it is not set as text. Needs RootKey
// HKEY_CURRENT_USER; leaves no key open.
std::string UserThousandSeparator(RegistrySession& reg);
// On the key already open: text holding a "%" reference as REG_EXPAND_SZ,
// other text as REG_SZ.
void WriteCommandString(RegistrySession& reg, std::string_view name, std::string_view text);
// Runs `body` on the key just opened and closes the key afterwards, also
// when `body` raises (the error goes on to the caller).
template <class F>
void UsingOpenKey(RegistrySession& reg, F&& body) {
  try {
    body();
  } catch (...) {
    reg.CloseKey();
    throw;
  }
  reg.CloseKey();
}
// Writes names[i] = values[i] in order into one key; writes nothing and
// reports nothing when the key does not open. intents[i], where given, is
// the intent of values[i]; the others are written with the session's.
void WriteRegStrings(RegistrySession& reg, std::string_view path, bool can_create,
                     std::span<const std::string_view> names, std::span<const std::string> values,
                     std::span<const WriteIntent> intents = {});

}  // namespace veltrix::registry
