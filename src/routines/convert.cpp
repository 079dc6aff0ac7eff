/*
 * Turns an empty result of TryStrToInt into an exception that quotes the rejected text.
 */
#include "routines/convert.h"

namespace veltrix::routines {

std::int32_t StrToInt(std::string_view text) {
  if (auto value = TryStrToInt(text)) return *value;
  throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
}

}  // namespace veltrix::routines
