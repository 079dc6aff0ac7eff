#pragma once
// Text-to-number conversion with the platform's rules: leading blanks, an
// optional sign, then decimal digits, or hexadecimal after "$", "x" or "0x".
// Anything else, trailing text included, is not an integer.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veltrix::routines {

// The conversion error the application's error handler shows.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::optional<std::int32_t> TryStrToInt(std::string_view text);
// Throws EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

}  // namespace veltrix::routines
