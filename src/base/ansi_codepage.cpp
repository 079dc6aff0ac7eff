/*
 * Converts Windows-1252 text one byte to one UTF-16 unit and back. Only 0x80..0x9F need the table;
 * other bytes equal their unit. Both directions use the same table, so any byte string survives
 * the trip to UTF-16 and back.
 */
#include "base/ansi_codepage.h"

#include <array>

namespace veltrix::base {
namespace {

// Bytes 0x80..0x9F of Windows-1252; 0 marks the five unassigned bytes,
// which map to the same UTF-16 unit as their byte value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char16_t ByteToUnit(unsigned char b) {
  if (b >= 0x80 && b <= 0x9F && kHighControls[b - 0x80] != 0) return kHighControls[b - 0x80];
  return b;
}

}  // namespace

std::u16string AnsiToUtf16(std::string_view ansi) {
  std::u16string out;
  out.reserve(ansi.size());
  for (char c : ansi) out.push_back(ByteToUnit(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf16ToAnsi(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t u : text) {
    // The units that equal their byte value skip the table search.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out.push_back(static_cast<char>(u));
      continue;
    }
    char mapped = '?';
    for (unsigned b = 0; b < kHighControls.size(); ++b) {
      // An unassigned slot stands for its own value, so unit 0x81 gives byte 0x81, but unit 0x80
      // gives '?' because slot 0 holds 0x20AC.
      char16_t unit = kHighControls[b] != 0 ? kHighControls[b] : static_cast<char16_t>(0x80 + b);
      if (unit == u) {
        mapped = static_cast<char>(0x80 + b);
        break;
      }
    }
    out.push_back(mapped);
  }
  return out;
}

}  // namespace veltrix::base
