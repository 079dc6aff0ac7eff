#pragma once
// Icons of files as the shell extracts them.
#include <filesystem>
#include <optional>

#include "formats/pe_resources.h"
#include "platform/platform.h"

namespace veltrix::machine {

// An icon of an .ico file (index 0) or of a Windows executable (.exe, .dll,
// .cpl, .ocx): index >= 0 counts its group icons in resource order, a
// negative index is minus a group icon's resource id. The image closest to
// 32x32 pixels, at its own size; nothing when there is no such icon or the
// file is damaged.
std::optional<platform::IconImage> ExtractIconFromFile(const std::filesystem::path& file, int index);

// Reads a file open for reading (kept open by the caller) where the image
// reader asks; throws MalformedData where the file ends early.
formats::ImageBytes::ReadAt FileReader(int fd);

}  // namespace veltrix::machine
