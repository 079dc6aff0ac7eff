#pragma once
// UTF-8 (the core's strings) <-> UTF-16 (the W functions' strings).
#include <string>
#include <string_view>

namespace veltrix::platform::win32 {

std::wstring Wide(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
// A list of one path for the shell's file operations: the path and two NULs.
std::wstring DoubleNulList(std::string_view utf8);
// The system's text for an error code or HRESULT without the final line
// break; "" when the system has none.
std::string SystemMessage(unsigned long code);

}  // namespace veltrix::platform::win32
