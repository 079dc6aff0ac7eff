#pragma once
// Writes that come from a page's controls. Such a write is the user's
// decision when one of its controls changed since the page was shown; when
// none did, it writes back what the page showed, and a change another
// program made to the value meanwhile stays (registry::WriteIntent).
#include <initializer_list>
#include <span>
#include <string_view>

#include "platform/registry/registry_session.h"
#include "ui/control.h"

namespace veltrix::pages {

registry::WriteIntent IntentOf(std::initializer_list<const ui::Control*> controls);
// The intent of a write that comes from one check-list item's check mark.
registry::WriteIntent ItemIntentOf(const ui::Control& list, int index);

// On the key already open: `box` as REG_DWORD 1 or 0.
void WriteCheck(registry::RegistrySession& reg, std::string_view name, const ui::Control& box);

// names[i] = the text of edits[i], into one key (as WriteRegStrings).
void WriteControlTexts(registry::RegistrySession& reg, std::string_view path, bool can_create,
                       std::span<const std::string_view> names, std::initializer_list<const ui::Control*> edits);

}  // namespace veltrix::pages
