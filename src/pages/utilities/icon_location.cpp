#include "pages/utilities/icon_location.h"

#include "routines/routines.h"

namespace veltrix::pages {

IconLocation ParseIconLocation(std::string_view text) {
  IconLocation icon;
  if (const auto comma = text.rfind(','); comma != std::string_view::npos) {
    const std::string_view index = text.substr(comma + 1);
    icon.index = index.empty() ? 0 : routines::StrToInt(index);
    text = text.substr(0, comma);
  }
  icon.path = routines::StripQuotes(text);
  return icon;
}

}  // namespace veltrix::pages
