#pragma once
// The registry of a fresh machine: the keys and values Windows XP and the
// pages expect to find on a new system. One plain table; every page adds the
// keys it reads.
#include <cstdint>
#include <span>
#include <vector>

#include "platform/registry/registry_types.h"

namespace veltrix::machine {

struct FreshKeyValue {
  registry::Root root;
  const char* path;  // below the root, single backslashes
  const char* name;  // nullptr: the key alone; "" the default value
  std::uint32_t type;  // REG_SZ, REG_EXPAND_SZ, REG_DWORD or REG_BINARY
  // Text of REG_SZ / REG_EXPAND_SZ, decimal number of REG_DWORD, bytes of
  // REG_BINARY as comma-separated hex pairs ("f5,ff,00"). "{user}" stands
  // for the name of the machine's user.
  const char* data;
};

std::span<const FreshKeyValue> FreshMachineKeys();

// The bytes of a REG_BINARY row's data.
std::vector<std::uint8_t> FreshBinaryData(const char* hex);
// The row of one value; nullptr when the table has none.
const FreshKeyValue* FindFreshValue(registry::Root root, const char* path, const char* name);

}  // namespace veltrix::machine
