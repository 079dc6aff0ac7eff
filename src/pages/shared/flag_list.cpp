/*
 * Ties check marks to registry flags by position alone, so the names and the list's items must
 * keep the same order.
 */
#include "pages/shared/flag_list.h"

#include "pages/shared/control_writes.h"
#include "platform/registry/registry_helpers.h"

namespace veltrix::pages {

void ReadFlagItems(registry::RegistrySession& reg, std::span<const std::string_view> names, ui::Control& list) {
  for (std::size_t i = 0; i < names.size(); ++i)
    list.SetItemChecked(static_cast<int>(i), registry::ReadFlagValue(reg, names[i]));
}

void WriteFlagItems(registry::RegistrySession& reg, std::span<const std::string_view> names, const ui::Control& list) {
  const auto& items = list.Items();
  for (std::size_t i = 0; i < names.size(); ++i) {
    registry::IntentScope intent(reg, ItemIntentOf(list, static_cast<int>(i)));
    // The loop follows the names, not the items: with five names and three items, the last two
    // flags are written as 0.
    reg.WriteBool(names[i], i < items.size() && items[i].checked);
  }
}

void CheckListBoxKeyDown(ui::Control& list, const std::string& key) {
  const int current = list.ItemIndex();
  // The current index is checked against both ends before it is used to read the item.
  if (key != "Space" || current < 0 || current >= static_cast<int>(list.Items().size())) return;
  list.SetItemChecked(current, !list.Items()[static_cast<std::size_t>(current)].checked);
}

}  // namespace veltrix::pages
