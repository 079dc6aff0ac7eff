/*
 * Converts between UTF-16 text and the escaped form of Wine's registry files. AppendWineEscaped
 * writes the shortest escape that the following character allows, and ParseWineEscaped reads an
 * escape greedily up to a fixed number of digits. The two depend on each other: the padding in the
 * writer matches the digit limits of the parser, 4 for hex and 3 for octal.
 */
#include "machine/hive/hive_escape.h"

#include "base/utf_codec.h"

namespace veltrix::machine {

namespace {
bool IsHexDigit(char16_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Only for characters that IsHexDigit accepts; others give a meaningless number.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}
// Digits come out lowest first and are then written in reverse; the do loop gives zero its one
// digit.
void AppendOctal(std::string& out, unsigned value, int min_digits) {
  char buf[8];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + (value & 7));
    value >>= 3;
  } while (value != 0);
  while (n < min_digits) buf[n++] = '0';
  while (n > 0) out.push_back(buf[--n]);
}
// The C escapes Wine writes for control characters; '.' where it writes octal.
constexpr char kControlEscapes[33] = ".......abtnvfr.............e....";
}  // namespace

void AppendHex(std::string& out, std::uint64_t value, int min_digits) {
  char buf[20];
  int n = 0;
  do {
    buf[n++] = "0123456789abcdef"[value & 0xF];
    value >>= 4;
  } while (value != 0);
  while (n < min_digits) buf[n++] = '0';
  while (n > 0) out.push_back(buf[--n]);
}

void AppendWineEscaped(std::string& out, std::u16string_view text, char close1, char close2) {
  const std::size_t len = text.size();
  for (std::size_t i = 0; i < len; ++i) {
    const char16_t c = text[i];
    const bool has_next = i + 1 < len;
    if (c > 127) {
      out += "\\x";
      // A hex digit next would be read as part of the number, so the escape is filled to 4 digits:
      // U+00E9 before 'a' gives \x00e9a, before 'z' \xe9z. Surrogates are escaped one unit at a
      // time.
      AppendHex(out, c, has_next && text[i + 1] < 128 && IsHexDigit(text[i + 1]) ? 4 : 1);
      continue;
    }
    if (c < 32) {
      out.push_back('\\');
      if (kControlEscapes[c] != '.') {
        out.push_back(kControlEscapes[c]);
      } else {
        // The same for octal: character 1 before '5' gives \0015, before 'x' \1x.
        AppendOctal(out, c, has_next && text[i + 1] >= '0' && text[i + 1] <= '7' ? 3 : 1);
      }
      continue;
    }
    const char a = static_cast<char>(c);
    if (a == '\\' || a == close1 || a == close2) out.push_back('\\');
    out.push_back(a);
  }
}

// Starts behind the opening character and returns the position behind end_char, or npos when a raw
// line break or the end of the text comes first. Text is appended to out, which may hold a part
// after a failure.
std::size_t ParseWineEscaped(std::string_view s, std::size_t pos, char end_char, std::u16string& out) {
  const std::size_t n = s.size();
  while (pos < n && s[pos] != end_char) {
    const unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c == '\n') return std::string_view::npos;
    if (c != '\\') {
      if (c < 0x80) {
        out.push_back(c);
        ++pos;
        continue;
      }
      // Raw UTF-8; a byte that starts no valid sequence stands for itself,
      // so a value written in Latin-1 reads as the letters it meant.
      const base::Utf8Char u = base::DecodeUtf8At(s, pos);
      base::AppendUtf16(out, u.code_point);
      pos += u.length;
      continue;
    }
    ++pos;
    if (pos >= n) return std::string_view::npos;
    const char e = s[pos];
    switch (e) {
      case 'a': out.push_back(u'\a'); ++pos; break;
      case 'b': out.push_back(u'\b'); ++pos; break;
      case 'e': out.push_back(char16_t{0x1B}); ++pos; break;
      case 'f': out.push_back(u'\f'); ++pos; break;
      case 'n': out.push_back(u'\n'); ++pos; break;
      case 'r': out.push_back(u'\r'); ++pos; break;
      case 't': out.push_back(u'\t'); ++pos; break;
      case 'v': out.push_back(u'\v'); ++pos; break;
      case 'x': {
        ++pos;
        if (pos >= n || !IsHexDigit(static_cast<unsigned char>(s[pos]))) {
          // Without a hex digit, \x stands for the letter x.
          out.push_back(u'x');
          break;
        }
        unsigned v = 0;
        for (int k = 0; k < 4 && pos < n && IsHexDigit(static_cast<unsigned char>(s[pos])); ++k) v = v * 16 + HexValue(s[pos++]);
        out.push_back(static_cast<char16_t>(v));
        break;
      }
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
        unsigned v = 0;
        for (int k = 0; k < 3 && pos < n && s[pos] >= '0' && s[pos] <= '7'; ++k) v = v * 8 + (s[pos++] - '0');
        out.push_back(static_cast<char16_t>(v));
        break;
      }
      default:
        // Covers escaped backslashes and closing characters, which thus do not end the text.
        out.push_back(static_cast<unsigned char>(e));
        ++pos;
        break;
    }
  }
  if (pos >= n) return std::string_view::npos;
  return pos + 1;
}

}  // namespace veltrix::machine
