#pragma once
// Text-to-integer conversion with the platform's rules: leading blanks, an
// optional sign, then decimal digits, or hexadecimal after "$", "x" or "0x".
// Anything else, trailing text included, is not an integer.
#include <cstdint>
#include <optional>
#include <string_view>

namespace veltrix::base {

// Hexadecimal takes all 32 bits (so "$FFFFFFFF" is -1); decimal must fit the
// signed range.
std::optional<std::int32_t> TryStrToInt(std::string_view text);

}  // namespace veltrix::base
