/*
 * Reads a whole string as a 32-bit integer: leading spaces, one sign, an optional hexadecimal
 * prefix, then digits to the end. TryStrToInt reports failure as nullopt, and StrToInt turns that
 * into an exception.
 */
#include "ui/integer_text.h"

namespace veltrix::ui {

namespace {
int DigitValue(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  // The base filters letters: 'a' is 10, which base 10 rejects and base 16 accepts.
  return d < base ? d : -1;
}
}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Text with no digits stops here, such as "", "-" or "$".
  if (i == text.size()) return std::nullopt;
  // Hexadecimal covers the full 32 bits ($FFFFFFFF is -1); decimal must fit.
  const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
  std::uint64_t n = 0;
  for (; i < text.size(); ++i) {
    int d = DigitValue(text[i], base);
    if (d < 0) return std::nullopt;
    n = n * static_cast<unsigned>(base) + static_cast<unsigned>(d);
    // Checking after each digit keeps n within 32 bits, so the next multiplication cannot overflow
    // 64.
    if (n > limit) return std::nullopt;
  }
  auto bits = static_cast<std::uint32_t>(n);
  // Unsigned negation wraps, so "-2147483648" keeps the bits 80000000 and becomes the lowest
  // value.
  if (negative) bits = 0u - bits;
  return static_cast<std::int32_t>(bits);
}

std::int32_t StrToInt(std::string_view text) {
  if (auto n = TryStrToInt(text)) return *n;
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace veltrix::ui
