/*
 * Converts a font between LOGFONTW and the byte record: the numbers are copied as they are, and
 * only the face name changes encoding.
 */
#include "win32/win32_logfont.h"

#include <algorithm>
#include <cstring>

#include "base/ansi_codepage.h"

namespace veltrix::platform::win32 {

namespace {
// The fields before the face name are laid out alike in both forms, so one memcpy moves them
// either way.
constexpr std::size_t kNumbersSize = offsetof(LOGFONTW, lfFaceName);
// 28 + 32 = 60; the build stops if the structure does not fit the record.
static_assert(kNumbersSize == 28 && kNumbersSize + LF_FACESIZE == kLogFontASize);
}  // namespace

LogFontA ToLogFontA(const LOGFONTW& font) {
  LogFontA record(kLogFontASize, 0);
  std::memcpy(record.data(), &font, kNumbersSize);
  const auto* wide = reinterpret_cast<const char16_t*>(font.lfFaceName);
  // wcsnlen stops after 32 units, so a face without a NUL is not read beyond its array.
  std::string face = base::Utf16ToAnsi(std::u16string_view(wide, wcsnlen(font.lfFaceName, LF_FACESIZE)));
  // At most 31 bytes, so the name stays NUL-terminated.
  std::memcpy(record.data() + kNumbersSize, face.data(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1));
  return record;
}

std::optional<LOGFONTW> ToLogFontW(const LogFontA& record) {
  if (record.size() != kLogFontASize) return std::nullopt;
  LOGFONTW font{};
  std::memcpy(&font, record.data(), kNumbersSize);
  const char* face = reinterpret_cast<const char*>(record.data() + kNumbersSize);
  // Reading and copying both stop at 31 characters, so the last element of the zeroed face stays
  // NUL.
  std::u16string wide = base::AnsiToUtf16(std::string_view(face, strnlen(face, LF_FACESIZE - 1)));
  std::memcpy(font.lfFaceName, wide.data(), std::min<std::size_t>(wide.size(), LF_FACESIZE - 1) * sizeof(char16_t));
  return font;
}

}  // namespace veltrix::platform::win32
