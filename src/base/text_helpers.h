#pragma once
// Small text helpers the layers share: trimming and ASCII letter case.
#include <string>
#include <string_view>

namespace veltrix::base {

// Without the blanks (space, tab, CR, LF) at both ends.
std::string_view Trim(std::string_view text);

// ASCII letters in lower case; other bytes, UTF-8 ones too, as they stand.
char AsciiLower(char c);
std::string LowerAscii(std::string_view text);
// Equal when ASCII letters are compared without case; other bytes must match.
bool SameAsciiText(std::string_view a, std::string_view b);

}  // namespace veltrix::base
