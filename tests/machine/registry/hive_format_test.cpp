// Value lines in Wine's format, both ways: the escapes and line breaks of
// values the real fixture does not hold.
#include <gtest/gtest.h>

#include "machine/hive/hive_value.h"
#include "platform/registry/registry_text.h"

namespace veltrix::testing {
namespace {

using machine::HiveValue;
using registry::RegValue;
namespace ValueType = registry::ValueType;

// The UTF-16LE bytes of a literal, embedded NULs included (not its implicit one).
template <std::size_t N>
std::vector<std::uint8_t> Units(const char16_t (&text)[N]) {
  std::vector<std::uint8_t> out;
  // The explicit length matters: a view built from the pointer alone would stop at the first NUL
  // and cut the multi-string a\0b\0\0 down to "a".
  for (char16_t c : std::u16string_view(text, N - 1)) {
    // Low byte first, so U+00E9 becomes e9 00.
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

// Each case runs both ways: the value must be written as exactly this line, and the line must
// parse back to the same name, type and bytes.
TEST(HiveValueFormat, WritesAndReadsWhatWineWrites) {
  std::vector<std::uint8_t> long_binary(40);
  for (std::size_t i = 0; i < long_binary.size(); ++i) long_binary[i] = static_cast<std::uint8_t>(i);
  struct Case {
    const char* what;
    HiveValue value;
    std::string line;
  };
  // An escape is padded when the next character could be read as part of it: U+00E9 before '1'
  // needs \x00e9, before 'z' \xe9 will do; character 1 before '7' is \001, before 'x' \1. Data
  // that does not fit its type's own notation falls back to hex with the type number, as the
  // unterminated string and the two-byte dword do. In the long binary, "bin"=hex: takes 10 columns
  // and each byte with its comma 3, so 22 bytes end at column 76 and the 23rd (16) passes it and
  // brings the break.
  const Case cases[] = {
      {"quote and backslash", {"q\"b\\", {ValueType::Sz, Units(u"a\"b\\c\0")}}, "\"q\\\"b\\\\\"=\"a\\\"b\\\\c\"\n"},
      {"default value", {"", {ValueType::Sz, Units(u"x\0")}}, "@=\"x\"\n"},
      {"non-ASCII before a hex digit", {"n", {ValueType::Sz, Units(u"\u00e91\u00e9z\0")}}, "\"n\"=\"\\x00e91\\xe9z\"\n"},
      {"control characters", {"c", {ValueType::Sz, Units(u"a\tb\u00017\u0001x\u001b\0")}},
       "\"c\"=\"a\\tb\\0017\\1x\\e\"\n"},
      {"expandable", {"e", {ValueType::ExpandSz, Units(u"%SystemRoot%\0")}}, "\"e\"=str(2):\"%SystemRoot%\"\n"},
      {"multi-string", {"m", {ValueType::MultiSz, Units(u"a\0b\0\0")}}, "\"m\"=str(7):\"a\\0b\\0\"\n"},
      {"string without its NUL", {"u", {ValueType::Sz, Units(u"ab")}}, "\"u\"=hex(1):61,00,62,00\n"},
      {"empty string data", {"z", {ValueType::Sz, {}}}, "\"z\"=hex(1):\n"},
      {"lone surrogates in name and data", {"s\xED\xA0\x80", {ValueType::Sz, Units(u"a\xDC00" u"b\xD83D\0")}},
       "\"s\\xd800\"=\"a\\xdc00b\\xd83d\"\n"},
      {"dword", {"d", {ValueType::Dword, {0x2a, 0, 0, 0x80}}}, "\"d\"=dword:8000002a\n"},
      {"short dword", {"d", {ValueType::Dword, {1, 2}}}, "\"d\"=hex(4):01,02\n"},
      {"qword", {"q", {ValueType::Qword, {1, 0, 0, 0, 0, 0, 0, 0}}}, "\"q\"=hex(b):01,00,00,00,00,00,00,00\n"},
      {"long binary wraps after column 76", {"bin", {ValueType::Binary, long_binary}},
       "\"bin\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,\\\n"
       "  17,18,19,1a,1b,1c,1d,1e,1f,20,21,22,23,24,25,26,27\n"},
  };
  for (const auto& c : cases) {
    std::string line;
    // The line is appended to, so each case needs a fresh string.
    machine::AppendHiveValue(line, c.value);
    EXPECT_EQ(line, c.line) << c.what;
    HiveValue back;
    auto error = machine::ParseHiveValue(line, back);
    ASSERT_FALSE(error) << c.what << ": " << *error;
    EXPECT_EQ(back.name, c.value.name) << c.what;
    EXPECT_EQ(back.value, c.value.value) << c.what;
  }
}

TEST(HiveValueFormat, ReadsWhatOtherWritersProduce) {
  struct Case {
    const char* line;
    RegValue value;
  };
  // These lines are only read, since writing would not give the same spelling. Quoted text gains
  // its terminating NUL, and dword:ff fills up to four bytes, ff 00 00 00.
  const Case cases[] = {
      {"\"raw\"=\"caf\xC3\xA9\"", {ValueType::Sz, Units(u"caf\u00e9\0")}},
      // Bytes that are not UTF-8 stand for themselves: Latin-1 text reads as
      // its letters, and an overlong form or one past U+10FFFF byte by byte.
      {"\"latin1\"=\"caf\xE9 cr\xE8me\"", {ValueType::Sz, Units(u"caf\u00e9 cr\u00e8me\0")}},
      {"\"overlong\"=\"\xC0\xAF\xF4\x90\x80\x80\"", {ValueType::Sz, Units(u"\u00c0\u00af\u00f4\u0090\u0080\u0080\0")}},
      {"\"cut\"=\"a\xE2\x82\"", {ValueType::Sz, Units(u"a\u00e2\u0082\0")}},
      {"\"surrogate\"=\"\xED\xA0\x80\"", {ValueType::Sz, Units(u"\xD800\0")}},
      {"\"s\"=str:\"x\"", {ValueType::Sz, Units(u"x\0")}},
      {"\"h\"=hex:01, 02 ,\\\r\n   03", {ValueType::Binary, {1, 2, 3}}},
      {"\"d\"=dword:ff", {ValueType::Dword, {0xff, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    HiveValue v;
    auto error = machine::ParseHiveValue(c.line, v);
    ASSERT_FALSE(error) << c.line << ": " << *error;
    EXPECT_EQ(v.value, c.value) << c.line;
  }
  // Among these, 123456789 has nine digits where 32 bits hold eight, and in the last line the name
  // ends at the second quote, as x=, leaving y where the equals sign belongs.
  for (const char* bad : {"\"x\"=dword:zz", "\"x\"=dword:123456789", "\"x\"=\"open", "\"x\"=hex:1,2,zz", "\"x\"=huh",
                          "\"x\"hex:00", "\"x=\"y\""}) {
    HiveValue v;
    EXPECT_TRUE(machine::ParseHiveValue(bad, v).has_value()) << bad;
  }
}

}  // namespace
}  // namespace veltrix::testing
