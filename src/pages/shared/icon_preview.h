#pragma once
// Icon references ("path,index", as the shell's DefaultIcon values hold them)
// and the live icon preview of an image control.
#include <optional>
#include <string>
#include <string_view>

#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

struct IconReferenceParts {
  std::string path;
  std::string index;  // as stored: a decimal integer, unchecked
};
// Splits at the last comma, so a path that itself holds commas survives;
// nothing when there is no comma.
std::optional<IconReferenceParts> SplitIconReference(std::string_view reference);

// True when `path` names an existing file (not a folder) of the machine.
bool FileExists(PageHost& host, const std::string& path);

// Shows in `image` the icon `index` of the file `path` when the file exists,
// the index is not negative and the file has that icon; otherwise hides the
// image. Returns whether it is shown.
bool ShowIconPreview(PageHost& host, ui::Control& image, const std::string& path, int index);

}  // namespace veltrix::pages
