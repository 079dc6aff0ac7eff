#pragma once
// Text-to-number conversion with the platform's rules (base/integer_parse.h)
// and the error it raises.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/integer_parse.h"

namespace veltrix::routines {

// The conversion error the application's error handler shows.
class EConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using base::TryStrToInt;
// Throws EConvertError "'<text>' is not a valid integer value".
std::int32_t StrToInt(std::string_view text);

}  // namespace veltrix::routines
