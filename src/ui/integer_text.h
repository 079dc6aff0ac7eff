#pragma once
// Text-to-integer conversion as the pages and spin edits use it: leading
// blanks, an optional sign, then decimal digits or hexadecimal after "$" or
// "0x"; an empty text or any other character fails.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veltrix::ui {

class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::optional<std::int32_t> TryStrToInt(std::string_view text);
// Raises EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

}  // namespace veltrix::ui
