#include "platform/registry/registry_helpers.h"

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

bool ReadFlagValue(RegistrySession& reg, std::string_view name) {
  return reg.ValueExists(name) ? reg.ReadBool(name) : false;
}

void WriteRegStrings(RegistrySession& reg, std::string_view path, bool can_create,
                     std::span<const std::string_view> names, std::span<const std::string> values) {
  if (!reg.OpenKey(path, can_create)) return;
  for (std::size_t i = 0; i < names.size() && i < values.size(); ++i) reg.WriteString(names[i], values[i]);
  reg.CloseKey();
}

}  // namespace veltrix::registry
