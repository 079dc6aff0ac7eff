#pragma once
// The program's arguments as UTF-8. main() receives them in the ANSI code
// page, which cannot hold every path or text a user types.
#include <string>
#include <vector>

namespace veltrix::platform::win32 {

// argv[0] first, split as the C runtime splits the command line.
std::vector<std::string> Utf8Arguments();

}  // namespace veltrix::platform::win32
