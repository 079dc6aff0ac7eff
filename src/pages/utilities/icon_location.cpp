/*
 * Splits recorded icon text into a path and an index. ParseIconLocation lets a bad index raise an
 * error, while RowIcon turns it into no icon.
 */
#include "pages/utilities/icon_location.h"

#include "pages/shared/icon_preview.h"
#include "routines/routines.h"

namespace veltrix::pages {

IconLocation ParseIconLocation(std::string_view text) {
  IconLocation icon;
  if (const auto parts = SplitIconReference(text)) {
    icon.index = parts->index.empty() ? 0 : routines::StrToInt(parts->index);
    icon.path = routines::StripQuotes(parts->path);
  } else {
    icon.path = routines::StripQuotes(text);
  }
  return icon;
}

std::optional<ui::IconRef> RowIcon(std::string_view text) {
  try {
    IconLocation icon = ParseIconLocation(text);
    // Text such as ",3" has an index but no path, so it names no icon.
    if (icon.path.empty()) return std::nullopt;
    return ui::IconRef{std::move(icon.path), icon.index};
  } catch (const routines::EConvertError&) {
    return std::nullopt;
  }
}

}  // namespace veltrix::pages
