/*
 * Turns the raw bytes of an icon-title font into numbers and a UTF-8 face name, and back. The
 * setters change the record's own buffer in place, so the bytes they do not cover reach Bytes()
 * unchanged. The fixed offsets are used without bounds checks and rely on both constructors
 * leaving the buffer kSize bytes long.
 */
#include "pages/tweaks/icon_title_font.h"

#include <algorithm>

#include "base/ansi_codepage.h"
#include "platform/registry/registry_text.h"

namespace veltrix::pages {

IconTitleFontRecord::IconTitleFontRecord() : bytes_(kSize, 0) {}

IconTitleFontRecord::IconTitleFontRecord(platform::LogFontA bytes) : bytes_(std::move(bytes)) {
  bytes_.resize(kSize, 0);  // a short record from a faulty back-end reads as zeros
}

std::int32_t IconTitleFontRecord::Int(std::size_t at) const {
  // Least significant byte first: F0 FF FF FF gives 0xFFFFFFF0, which is -16 as a signed number.
  const std::uint32_t u = static_cast<std::uint32_t>(bytes_[at]) | (static_cast<std::uint32_t>(bytes_[at + 1]) << 8) |
                          (static_cast<std::uint32_t>(bytes_[at + 2]) << 16) |
                          (static_cast<std::uint32_t>(bytes_[at + 3]) << 24);
  return static_cast<std::int32_t>(u);
}

void IconTitleFontRecord::SetInt(std::size_t at, std::int32_t n) {
  const auto u = static_cast<std::uint32_t>(n);
  for (std::size_t i = 0; i < 4; ++i) bytes_[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::string IconTitleFontRecord::FaceName() const {
  std::string ansi;
  for (std::size_t i = kFace; i < kFace + kFaceChars && bytes_[i] != 0; ++i) ansi.push_back(static_cast<char>(bytes_[i]));
  return registry::Utf16ToUtf8(base::AnsiToUtf16(ansi));
}

void IconTitleFontRecord::SetFaceName(const std::string& utf8) {
  const std::string ansi = base::Utf16ToAnsi(registry::Utf8ToUtf16(utf8));
  const std::size_t n = std::min(ansi.size(), kFaceChars - 1);
  // Clearing the whole field first ends the name and drops the old tail; otherwise "Arial" written
  // over "Tahoma" would read back as "Ariala".
  std::fill_n(bytes_.begin() + kFace, kFaceChars, std::uint8_t{0});
  std::copy_n(ansi.begin(), n, bytes_.begin() + kFace);
}

}  // namespace veltrix::pages
