#pragma once
// Icons of files as the shell extracts them.
#include <filesystem>
#include <optional>

#include "platform/platform.h"

namespace veltrix::machine {

// An icon of an .ico file (index 0) or of a Windows executable (.exe, .dll,
// .cpl, .ocx): index >= 0 counts its group icons in resource order, a
// negative index is minus a group icon's resource id. The image closest to
// 32x32 pixels, at its own size; nothing when there is no such icon or the
// file is damaged.
std::optional<platform::IconImage> ExtractIconFromFile(const std::filesystem::path& file, int index);

}  // namespace veltrix::machine
