#pragma once
// Fields of the icon-title font record (the 60-byte single-byte logical font
// the system exchanges): what the Icons page reads and changes. Every other
// byte stays as it was read.
#include <cstdint>
#include <string>

#include "platform/platform.h"

namespace veltrix::pages {

class IconTitleFontRecord {
 public:
  IconTitleFontRecord();
  explicit IconTitleFontRecord(platform::LogFontA bytes);

  const platform::LogFontA& Bytes() const { return bytes_; }

  std::int32_t Height() const { return Int(kHeight); }
  void SetHeight(std::int32_t height) { SetInt(kHeight, height); }
  std::int32_t Weight() const { return Int(kWeight); }
  void SetWeight(std::int32_t weight) { SetInt(kWeight, weight); }
  std::uint8_t Italic() const { return bytes_[kItalic]; }
  void SetItalic(bool on) { bytes_[kItalic] = on ? 1 : 0; }
  std::uint8_t Underline() const { return bytes_[kUnderline]; }
  void SetUnderline(bool on) { bytes_[kUnderline] = on ? 1 : 0; }
  std::uint8_t StrikeOut() const { return bytes_[kStrikeOut]; }
  void SetStrikeOut(bool on) { bytes_[kStrikeOut] = on ? 1 : 0; }
  // The face name as UTF-8; stored in the single-byte code page, at most 31
  // characters and a terminating zero.
  std::string FaceName() const;
  void SetFaceName(const std::string& utf8);

  static constexpr std::int32_t kBold = 700;
  static constexpr std::int32_t kRegular = 400;

 private:
  static constexpr std::size_t kSize = 60;
  static constexpr std::size_t kHeight = 0;
  static constexpr std::size_t kWeight = 16;
  static constexpr std::size_t kItalic = 20;
  static constexpr std::size_t kUnderline = 21;
  static constexpr std::size_t kStrikeOut = 22;
  static constexpr std::size_t kFace = 28;
  static constexpr std::size_t kFaceChars = 32;

  std::int32_t Int(std::size_t at) const;
  void SetInt(std::size_t at, std::int32_t n);

  platform::LogFontA bytes_;
};

}  // namespace veltrix::pages
