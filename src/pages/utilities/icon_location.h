#pragma once
// An icon named by text as installers record it: a path, optionally quoted,
// and an icon index after the last comma ("\"C:\\app\\app.exe\",1").
#include <optional>
#include <string>
#include <string_view>

#include "ui/control.h"

namespace veltrix::pages {

struct IconLocation {
  std::string path;
  int index = 0;
};

// The part after the last comma is the index (empty counts as 0) and is
// dropped with its comma; no comma means index 0. Quotes are removed from
// the path. An index that is not a whole number raises the conversion error.
IconLocation ParseIconLocation(std::string_view text);
// The same for a list row's icon: nothing when the text names no icon.
std::optional<ui::IconRef> RowIcon(std::string_view text);

}  // namespace veltrix::pages
