#pragma once
// How the pages mark what lives in the machine's 32-bit registry view.
#include <string_view>

namespace veltrix::pages {

inline constexpr std::string_view Wow32Mark = "(32-bit)";

}  // namespace veltrix::pages
