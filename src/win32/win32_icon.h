#pragma once
// Icons of modules as ARGB pixels.
#include <optional>
#include <string>

#include "platform/platform.h"
#include "win32/win32_api.h"

namespace veltrix::platform::win32 {

// The pixels of an icon: its own alpha channel when it has one, otherwise
// opaque where the AND mask is clear. Nothing for an invalid icon.
std::optional<IconImage> IconPixels(HICON icon);
// The large icon `index` of an .ico, .exe or .dll file (a negative index is
// minus a resource id), as ExtractIconEx finds it.
std::optional<IconImage> ExtractModuleIcon(const std::string& module, int index);

}  // namespace veltrix::platform::win32
