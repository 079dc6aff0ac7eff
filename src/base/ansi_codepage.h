#pragma once
// The ANSI code page of the records the pages exchange with the system
// (Windows-1252): conversion of single-byte text to and from UTF-16.
#include <string>
#include <string_view>

namespace veltrix::base {

std::u16string AnsiToUtf16(std::string_view ansi);
// Characters that Windows-1252 cannot hold become '?', as the system's
// best-fit-less conversion does.
std::string Utf16ToAnsi(std::u16string_view text);

}  // namespace veltrix::base
