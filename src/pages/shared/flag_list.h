#pragma once
// Check-list boxes whose items stand for REG_DWORD flags of one key: item i
// for names[i]. Both work on the key the caller has open.
#include <span>
#include <string>
#include <string_view>

#include "platform/registry/registry_session.h"
#include "ui/control.h"

namespace veltrix::pages {

// Item i is checked exactly when names[i] exists and is non-zero. A value of
// another type raises the registry's read error; the items before it are set.
void ReadFlagItems(registry::RegistrySession& reg, std::span<const std::string_view> names, ui::Control& list);
// Writes every item as 1 or 0; unchecked items are written, not deleted.
void WriteFlagItems(registry::RegistrySession& reg, std::span<const std::string_view> names, const ui::Control& list);

// The key-down handler of such lists: the space bar inverts the current
// item's check; other keys, and a list without a current item, are left alone.
void CheckListBoxKeyDown(ui::Control& list, const std::string& key);

}  // namespace veltrix::pages
