#pragma once
// Wine's escaping of text in hive files: key paths, value names, class names
// and string data. Strings are UTF-16 inside; the file holds ASCII with
// backslash escapes, and raw UTF-8 is accepted when reading.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace veltrix::machine {

// Appends `value` in lower-case hex with at least `min_digits` digits, as
// every number in a hive file is written.
void AppendHex(std::string& out, std::uint64_t value, int min_digits);

// Appends `text` escaped as Wine writes it: backslash and the delimiters
// `close1`/`close2` get a backslash; units above 127 become \x + hex (four
// digits when an ASCII hex digit follows); control characters become C or
// octal escapes. Every NUL is written, a last one too: names are counted,
// so a name may end in NUL, and it must read back so. (Wine drops a NUL that
// ends a name; string data passes its text without the terminator.)
void AppendWineEscaped(std::string& out, std::u16string_view text, char close1, char close2);

// Reads escaped text from `s` at `pos` up to the unescaped `end_char`,
// appending the UTF-16 units to `out`. Returns the position just after
// `end_char`, or npos when the delimiter is missing.
std::size_t ParseWineEscaped(std::string_view s, std::size_t pos, char end_char, std::u16string& out);

}  // namespace veltrix::machine
