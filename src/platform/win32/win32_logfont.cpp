/*
 * Converts a LOGFONTW to a 60-byte record and back: the 28 bytes of numbers are copied unchanged,
 * and the 32-byte face name goes through code page 1252.
 */
#include "platform/win32/win32_logfont.h"

#include <cstring>

namespace veltrix::platform::win32 {

namespace {
constexpr std::size_t kNumbersSize = offsetof(LOGFONTW, lfFaceName);
constexpr UINT kWindows1252 = 1252;
static_assert(kNumbersSize == 28 && kNumbersSize + LF_FACESIZE == kLogFontASize);
}  // namespace

LogFontA ToLogFontA(const LOGFONTW& font) {
  LogFontA record(kLogFontASize, 0);
  std::memcpy(record.data(), &font, kNumbersSize);
  char face[LF_FACESIZE] = {};
  // At most 31 bytes, so the name stays NUL-terminated.
  WideCharToMultiByte(kWindows1252, 0, font.lfFaceName, -1, face, LF_FACESIZE - 1, nullptr, nullptr);
  face[LF_FACESIZE - 1] = 0;
  std::memcpy(record.data() + kNumbersSize, face, LF_FACESIZE);
  return record;
}

std::optional<LOGFONTW> ToLogFontW(const LogFontA& record) {
  // Past this check, the 28-byte copy and the scan of the name stay inside the record.
  if (record.size() != kLogFontASize) return std::nullopt;
  LOGFONTW font{};
  std::memcpy(&font, record.data(), kNumbersSize);
  const char* face = reinterpret_cast<const char*>(record.data() + kNumbersSize);
  const int length = static_cast<int>(strnlen(face, LF_FACESIZE - 1));
  // With an explicit length the call adds no NUL; the zeroed font already holds it.
  MultiByteToWideChar(kWindows1252, 0, face, length, font.lfFaceName, LF_FACESIZE - 1);
  return font;
}

}  // namespace veltrix::platform::win32
