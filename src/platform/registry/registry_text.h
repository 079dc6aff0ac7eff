#pragma once
// Text helpers of the registry layer: UTF-8 <-> UTF-16LE data, and the
// case-insensitive comparison the registry uses for key and value names.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf_codec.h"

namespace veltrix::registry {

// UTF-8 text -> UTF-16LE bytes followed by one UTF-16 NUL.
std::vector<std::uint8_t> EncodeRegString(std::string_view utf8);
// UTF-16LE bytes -> UTF-8, up to the first NUL (or the end of the data).
std::string DecodeRegString(const std::vector<std::uint8_t>& data);

// Lossless for lone surrogates, so a name or string read and written back
// comes back exactly (see base/utf_codec.h).
using base::AppendUtf16;
using base::Utf16ToUtf8;
using base::Utf8ToUtf16;

// Upper-case of one UTF-16 unit as the registry folds names.
char16_t FoldNameUnit(char16_t c);
// Compares two names the way the registry does: case-insensitive, by the
// folded UTF-16 units. Negative, zero or positive.
int CompareNames(std::string_view a, std::string_view b);
inline bool SameName(std::string_view a, std::string_view b) { return CompareNames(a, b) == 0; }

// Splits "a\b\c" into its components; empty components (doubled or trailing
// backslashes) are dropped.
std::vector<std::string> SplitKeyPath(std::string_view path);
std::string JoinKeyPath(const std::vector<std::string>& parts);

}  // namespace veltrix::registry
