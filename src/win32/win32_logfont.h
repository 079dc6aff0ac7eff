#pragma once
// The icon-title font between the system's wide LOGFONTW and the seam's
// 60-byte single-byte record (28 bytes of numbers, then a 32-byte face name
// in Windows-1252, NUL-terminated).
#include <optional>

#include "platform/platform.h"
#include "win32/win32_api.h"

namespace veltrix::platform::win32 {

inline constexpr std::size_t kLogFontASize = 60;

LogFontA ToLogFontA(const LOGFONTW& font);
// Nothing when the record is not 60 bytes long.
std::optional<LOGFONTW> ToLogFontW(const LogFontA& record);

}  // namespace veltrix::platform::win32
