/*
 * Maps the four roots to their names and back through one table, so both directions agree. Text
 * must match as a whole, in either case: "hkcu" gives CurrentUser, while "HKCU\Software" gives
 * nothing.
 */
#include "platform/registry/registry_types.h"

#include "platform/registry/registry_text.h"

namespace veltrix::registry {

namespace {
struct RootNames {
  Root root;
  const char* long_name;
  const char* short_name;
};
constexpr RootNames kRootNames[] = {
    {Root::ClassesRoot, "HKEY_CLASSES_ROOT", "HKCR"},
    {Root::CurrentUser, "HKEY_CURRENT_USER", "HKCU"},
    {Root::LocalMachine, "HKEY_LOCAL_MACHINE", "HKLM"},
    {Root::Users, "HKEY_USERS", "HKU"},
};
}  // namespace

const char* RootName(Root root) {
  for (const auto& r : kRootNames) {
    if (r.root == root) return r.long_name;
  }
  // Reached just for a value outside the enum, since the table covers all four roots.
  return "";
}

std::optional<Root> ParseRootName(std::string_view text) {
  for (const auto& r : kRootNames) {
    if (SameName(text, r.long_name) || SameName(text, r.short_name)) return r.root;
  }
  return std::nullopt;
}

}  // namespace veltrix::registry
