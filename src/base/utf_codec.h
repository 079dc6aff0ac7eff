#pragma once
// The one UTF-8 <-> UTF-16 codec.
//
// Inside the program text is "generalized UTF-8": UTF-8 in which a lone
// UTF-16 surrogate (legal in registry names and data) is written as its own
// 3-byte form, so that any UTF-16 string converts to UTF-8 and back exactly.
// Utf16ToUtf8 never writes a surrogate pair as two such forms, nor an overlong
// form, so Utf8ToUtf16 takes back exactly what Utf16ToUtf8 made.
//
// Bytes that are not generalized UTF-8 - a stray continuation byte, 0xC0,
// 0xC1, 0xF5..0xFF, an overlong form, a code point above U+10FFFF, a sequence
// cut short - are taken one byte at a time: Utf8ToUtf16 makes one U+FFFD of
// each such byte.
//
// Text leaving for a strict reader (JSON lines, text shown to the user) goes
// through ToStrictUtf8, which also replaces each surrogate with U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace veltrix::base {

inline constexpr char32_t ReplacementCharacter = 0xFFFD;

struct Utf8Char {
  enum class Kind {
    Valid,      // a Unicode scalar value
    Surrogate,  // the 3-byte form of a lone surrogate (generalized UTF-8 only)
    Invalid,    // one byte that starts no sequence; `code_point` is the byte
  };
  char32_t code_point;
  std::size_t length;  // bytes taken: 1 to 4
  Kind kind;
};

// The character that starts at text[pos]; pos must be < text.size().
Utf8Char DecodeUtf8At(std::string_view text, std::size_t pos);

// Appends one code point as UTF-16: a surrogate pair above the basic plane.
void AppendUtf16(std::u16string& out, char32_t code_point);
// Appends one code point (a surrogate too) in its shortest UTF-8 form.
void AppendUtf8(std::string& out, char32_t code_point);

std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);

// Valid UTF-8 out of any bytes: each surrogate and each byte that is not
// UTF-8 becomes U+FFFD; everything else is kept as it is.
std::string ToStrictUtf8(std::string_view text);
// True when ToStrictUtf8 would return the text unchanged.
bool IsStrictUtf8(std::string_view text);

}  // namespace veltrix::base
