#pragma once
// Text-to-integer conversion as the pages and spin edits use it: the shared
// conversion of the routines, with its EConvertError.
#include "routines/convert.h"

namespace veltrix::ui {

using routines::EConvertError;
using routines::StrToInt;
using routines::TryStrToInt;

}  // namespace veltrix::ui
