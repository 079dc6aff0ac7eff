#pragma once
// The registry of a fresh machine: the keys and values Windows XP and the
// pages expect to find on a new system. One plain table; every page adds the
// keys it reads.
#include <cstdint>
#include <span>

#include "platform/registry/registry_types.h"

namespace veltrix::machine {

struct FreshKeyValue {
  registry::Root root;
  const char* path;  // below the root, single backslashes
  const char* name;  // nullptr: the key alone; "" the default value
  std::uint32_t type;  // REG_SZ, REG_EXPAND_SZ or REG_DWORD
  // Text of REG_SZ / REG_EXPAND_SZ, decimal number of REG_DWORD. "{user}"
  // stands for the name of the machine's user.
  const char* data;
};

std::span<const FreshKeyValue> FreshMachineKeys();

}  // namespace veltrix::machine
