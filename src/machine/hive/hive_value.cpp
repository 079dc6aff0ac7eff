/*
 * Turns one registry value between its hive text and its raw bytes. Parsing goes from left to
 * right: the name, the equals sign, then a type prefix that picks the string, dword or hex reader.
 * Writing picks the shortest form that can carry the bytes unchanged and falls back to hex for the
 * rest, so data that does not fit its type still survives a save and a load. Both directions treat
 * numbers and UTF-16 units as little-endian bytes.
 */
#include "machine/hive/hive_value.h"

#include <cstdint>

#include "machine/hive/hive_escape.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {

namespace ValueType = registry::ValueType;

namespace {

constexpr int kWrapColumn = 76;  // Wine breaks hex data once a line passes this width

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads up to `max_digits` hex digits at `pos`; false when there is none.
bool ReadHexNumber(std::string_view s, std::size_t& pos, int max_digits, std::uint32_t& value) {
  value = 0;
  int digits = 0;
  while (pos < s.size() && HexDigit(s[pos]) >= 0) {
    // One digit too many fails the read instead of being left for the caller: with a limit of 2,
    // "abc" is refused. No caller passes more than 8, so the value always fits its 32 bits.
    if (++digits > max_digits) return false;
    value = value * 16 + static_cast<std::uint32_t>(HexDigit(s[pos++]));
  }
  return digits > 0;
}

// Low byte first, whatever the host's byte order: 'A' becomes 41 00. A surrogate pair is simply
// two units in a row.
std::vector<std::uint8_t> Utf16Bytes(const std::u16string& units) {
  std::vector<std::uint8_t> out;
  out.reserve(units.size() * 2);
  for (char16_t c : units) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

// Appends the bytes from `pos` on to `out`; nullopt means success, a string is the reason for
// failure. Bytes read before an error stay in `out`. No digits at all is valid and gives empty
// data.
std::optional<std::string> ParseHex(std::string_view s, std::size_t pos, std::vector<std::uint8_t>& out) {
  for (;;) {
    while (pos < s.size() && HexDigit(s[pos]) >= 0) {
      std::uint32_t byte;
      if (!ReadHexNumber(s, pos, 2, byte)) return "a hex byte is longer than two digits";
      out.push_back(static_cast<std::uint8_t>(byte));
      while (pos < s.size() && IsSpace(s[pos]) && s[pos] != '\n') ++pos;
      if (pos < s.size() && s[pos] == ',') ++pos;
      while (pos < s.size() && IsSpace(s[pos]) && s[pos] != '\n') ++pos;
    }
    // Only a newline straight after a backslash is a continuation; a bare one ends the value.
    if (pos >= s.size() || s[pos] == '\n') return std::nullopt;
    if (s[pos] != '\\') return "unexpected character in hex data";
    // A backslash at the end of a line continues the data on the next one.
    ++pos;
    while (pos < s.size() && s[pos] == '\r') ++pos;
    if (pos >= s.size() || s[pos] != '\n') return "unexpected character in hex data";
    while (pos < s.size() && IsSpace(s[pos])) ++pos;
  }
}

void AppendHexByte(std::string& out, std::uint8_t b) {
  static const char kDigits[] = "0123456789abcdef";
  out.push_back(kDigits[b >> 4]);
  out.push_back(kDigits[b & 0xF]);
}

// True when the bytes are whole UTF-16 units and the last is NUL. Only then can the quoted form,
// which drops that NUL, be read back to the same bytes; empty or odd-sized data fails here and is
// written as hex.
bool IsTerminatedString(const registry::RegValue& v) {
  const auto& d = v.data;
  return d.size() >= 2 && d.size() % 2 == 0 && d[d.size() - 1] == 0 && d[d.size() - 2] == 0;
}

}  // namespace

std::optional<std::string> ParseHiveValue(std::string_view s, HiveValue& out) {
  std::size_t pos = 0;
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  // `out` is filled in as parsing goes on, so after an error it may hold the new name beside an
  // old value. Use it only when nullopt comes back.
  out.name.clear();
  if (pos < s.size() && s[pos] == '@') {
    ++pos;
  } else if (pos < s.size() && s[pos] == '"') {
    std::u16string name;
    pos = ParseWineEscaped(s, pos + 1, '"', name);
    if (pos == std::string_view::npos) return "value name without closing quote";
    out.name = registry::Utf16ToUtf8(name);
  } else {
    return "value line starts with neither '@' nor '\"'";
  }
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  if (pos >= s.size() || s[pos] != '=') return "'=' missing after the value name";
  ++pos;
  while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t')) ++pos;
  std::string_view rest = s.substr(pos);

  // `skip` is the length of the type prefix with its opening quote, so that unescaping starts at
  // the first character of the text: 8 for str(2):" and 1 for a plain quote.
  auto parse_string = [&](std::uint32_t type, std::size_t skip) -> std::optional<std::string> {
    std::u16string text;
    if (ParseWineEscaped(s, pos + skip, '"', text) == std::string_view::npos) return "string without closing quote";
    text.push_back(u'\0');  // strings are stored with their terminating NUL
    out.value = registry::RegValue{type, Utf16Bytes(text)};
    return std::nullopt;
  };
  if (rest.starts_with("\"")) return parse_string(ValueType::Sz, 1);
  if (rest.starts_with("str:\"")) return parse_string(ValueType::Sz, 5);
  if (rest.starts_with("str(2):\"")) return parse_string(ValueType::ExpandSz, 8);
  if (rest.starts_with("str(7):\"")) return parse_string(ValueType::MultiSz, 8);
  if (rest.starts_with("dword:")) {
    std::size_t p = pos + 6;
    std::uint32_t dw;
    if (!ReadHexNumber(s, p, 8, dw)) return "malformed dword";
    while (p < s.size() && IsSpace(s[p])) ++p;
    // Only blanks may follow the digits. The number is then stored low byte first: dword:0000000a
    // gives 0a 00 00 00.
    if (p != s.size()) return "malformed dword";
    out.value = registry::RegValue{ValueType::Dword,
                                   {static_cast<std::uint8_t>(dw), static_cast<std::uint8_t>(dw >> 8),
                                    static_cast<std::uint8_t>(dw >> 16), static_cast<std::uint8_t>(dw >> 24)}};
    return std::nullopt;
  }
  std::uint32_t type = ValueType::Binary;
  std::size_t p = pos;
  if (rest.starts_with("hex:")) {
    p += 4;
  } else if (rest.starts_with("hex(")) {
    p += 4;
    // The number in the brackets becomes the type as it stands, so types without a form of their
    // own are kept too. `p` never passes the end of `s`, so substr cannot throw on a line that is
    // cut short.
    if (!ReadHexNumber(s, p, 8, type) || s.substr(p, 2) != "):") return "malformed hex(type)";
    p += 2;
  } else {
    return "unknown value type";
  }
  out.value = registry::RegValue{type, {}};
  return ParseHex(s, p, out.value.data);
}

void AppendHiveValue(std::string& out, const HiveValue& v) {
  std::size_t line_start = out.size();
  if (v.name.empty()) {
    out += "@=";
  } else {
    out.push_back('"');
    AppendWineEscaped(out, registry::Utf8ToUtf16(v.name), '"', '"');
    out += "\"=";
  }
  const auto& data = v.value.data;
  const std::uint32_t type = v.value.type;
  // A string type whose data lacks the final NUL skips this branch and ends up as hex(N) below,
  // which keeps its exact bytes.
  if ((type == ValueType::Sz || type == ValueType::ExpandSz || type == ValueType::MultiSz) && IsTerminatedString(v.value)) {
    if (type != ValueType::Sz) {
      out += "str(";
      AppendHex(out, type, 1);
      out += "):";
    }
    // The terminating NUL is implied by the closing quote.
    std::u16string text(data.size() / 2 - 1, u'\0');
    // Six bytes 61 00 62 00 00 00 give 6 / 2 - 1 = 2 units, "ab". Only the last NUL is dropped, so
    // those between the strings of a MultiSz stay in the text.
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
    out.push_back('"');
    AppendWineEscaped(out, text, '"', '"');
    out += "\"\n";
    return;
  }
  // A Dword of another size cannot be shown as eight digits and goes out as hex(N). The top byte
  // is widened to unsigned before its shift, because 0x80 or more would reach the sign bit of an
  // int.
  if (type == ValueType::Dword && data.size() == 4) {
    out += "dword:";
    AppendHex(out, static_cast<std::uint32_t>(data[0] | (data[1] << 8) | (data[2] << 16)) |
                       (static_cast<std::uint32_t>(data[3]) << 24),
              8);
    out.push_back('\n');
    return;
  }
  if (type == ValueType::Binary) {
    out += "hex:";
  } else {
    out += "hex(";
    AppendHex(out, type, 1);
    out += "):";
  }
  // Wine counts the columns of the first line from the start of the value.
  int count = static_cast<int>(out.size() - line_start);
  for (std::size_t i = 0; i < data.size(); ++i) {
    AppendHexByte(out, data[i]);
    count += 2;
    if (i + 1 < data.size()) {
      out.push_back(',');
      // The check comes after the comma, so a line is broken only between bytes and never after
      // the last one. A continuation line starts at 2 for its blanks and gains 3 a byte: 25 bytes
      // make 77, which is over 76, and the next byte starts a new line.
      if (++count > kWrapColumn) {
        out += "\\\n  ";
        count = 2;
      }
    }
  }
  out.push_back('\n');
}

}  // namespace veltrix::machine
