#pragma once
// The Disk Cleanup filter list: its built-in set, and its storage under the
// program's own key ("\Filters" for the user's list, "\Default Filters" for
// the default set), one "T<n>Ext", "T<n>Desc" and "T<n>Check" value per row.
#include <string_view>

#include "ui/control.h"

namespace veltrix::registry {
class RegistrySession;
}

namespace veltrix::pages::diskclean {

inline constexpr std::string_view UserFiltersKey = "\\Filters";
inline constexpr std::string_view DefaultFiltersKey = "\\Default Filters";

// A filter row: caption = mask, sub-item 0 = description, check = enabled.
ui::ListItem FilterRow(std::string_view mask, std::string_view description, bool enabled = true);
// The 33 built-in rows, all enabled.
std::vector<ui::ListItem> BuiltInFilters();

// Replaces the stored list by the rows of `list`: the key is deleted and
// written whole. A key that already holds exactly these rows is left
// untouched, so a run that changed nothing writes nothing.
void SaveFilterList(registry::RegistrySession& reg, const ui::Control& list, std::string_view subkey);
// Replaces the rows of `list` by the stored list when it has a first row;
// otherwise the list keeps its rows.
void LoadFilterList(registry::RegistrySession& reg, ui::Control& list, std::string_view subkey);

}  // namespace veltrix::pages::diskclean
