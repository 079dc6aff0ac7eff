#include "base/utf_codec.h"

#include <gtest/gtest.h>

namespace veltrix::base {
namespace {

// One row a byte pattern: the UTF-16 the lossless decoder makes of it, what
// the strict form for the outside makes of it, and whether the UTF-16 comes
// back to exactly these bytes.
struct Row {
  const char* what;
  std::string bytes;
  std::u16string units;
  std::string strict;
  bool round_trips;
};

const std::string kFFFD = "\xEF\xBF\xBD";

const Row kRows[] = {
    {"ASCII and NUL", std::string("a\0z", 3), std::u16string(u"a\0z", 3), std::string("a\0z", 3), true},
    {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\U0001F600",
     "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true},
    {"the ends of the ranges", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF",
     u"\u0080\u07FF\u0800\uFFFF\U00010000\U0010FFFF",
     "\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", true},
    {"lone high surrogate", "a\xED\xA0\x80z", u"a\xD800z", "a" + kFFFD + "z", true},
    {"lone low surrogate last", "\xED\xBF\xBF", u"\xDFFF", kFFFD, true},
    {"low before high", "\xED\xB0\x80\xED\xA0\x80", u"\xDC00\xD800", kFFFD + kFFFD, true},
    // Never made by the encoder, which writes a pair as one 4-byte form.
    {"a pair as two 3-byte forms", "\xED\xA0\xBD\xED\xB8\x80", u"\U0001F600", kFFFD + kFFFD, false},
    {"overlong NUL", "\xC0\x80", u"\uFFFD\uFFFD", kFFFD + kFFFD, false},
    {"overlong slash, 3 bytes", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", kFFFD + kFFFD + kFFFD, false},
    {"overlong, 4 bytes", "\xF0\x8F\xBF\xBF", u"\uFFFD\uFFFD\uFFFD\uFFFD", kFFFD + kFFFD + kFFFD + kFFFD, false},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", kFFFD + kFFFD + kFFFD + kFFFD, false},
    {"cut short at the end", "a\xE2\x82", u"a\uFFFD\uFFFD", "a" + kFFFD + kFFFD, false},
    {"cut short before ASCII", "\xF0\x9F\x98z", u"\uFFFD\uFFFD\uFFFDz", kFFFD + kFFFD + kFFFD + "z", false},
    {"stray continuation", "\x80x\xBF", u"\uFFFDx\uFFFD", kFFFD + "x" + kFFFD, false},
    {"Latin-1 bytes", "caf\xE9 \xFF", u"caf\uFFFD \uFFFD", "caf" + kFFFD + " " + kFFFD, false},
    {"five- and six-byte leads", "\xF8\x88\x80\x80\x80\xFC", u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD",
     kFFFD + kFFFD + kFFFD + kFFFD + kFFFD + kFFFD, false},
};

TEST(UtfCodec, EachByteFormDecodesEncodesAndLeavesAsTheTableSays) {
  for (const Row& r : kRows) {
    EXPECT_EQ(Utf8ToUtf16(r.bytes), r.units) << r.what;
    EXPECT_EQ(ToStrictUtf8(r.bytes), r.strict) << r.what;
    EXPECT_EQ(IsStrictUtf8(r.bytes), r.strict == r.bytes) << r.what;
    EXPECT_EQ(IsStrictUtf8(r.strict), true) << r.what;
    EXPECT_EQ(Utf16ToUtf8(r.units) == r.bytes, r.round_trips) << r.what;
  }
}

TEST(UtfCodec, AnyUtf16ComesBackUnitForUnit) {
  // Every unit alone, and the units around the surrogate ranges in pairs in
  // both orders, including halves next to a whole pair.
  for (char32_t u = 0; u <= 0xFFFF; ++u) {
    const std::u16string one(1, static_cast<char16_t>(u));
    ASSERT_EQ(Utf8ToUtf16(Utf16ToUtf8(one)), one) << std::hex << static_cast<unsigned>(u);
  }
  const char16_t edges[] = {0x0, 0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0xE000, 0xFFFF};
  for (char16_t a : edges) {
    for (char16_t b : edges) {
      for (const std::u16string& s : {std::u16string{a, b}, std::u16string{a, 0xD83D, 0xDE00, b}}) {
        EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(s)), s) << std::hex << static_cast<unsigned>(a) << " " << static_cast<unsigned>(b);
      }
    }
  }
}

TEST(UtfCodec, DecodingStepsOverExactlyOneCharacterOrOneBadByte) {
  struct Step {
    std::string bytes;
    char32_t code_point;
    std::size_t length;
    Utf8Char::Kind kind;
  };
  using K = Utf8Char::Kind;
  const Step steps[] = {
      {"A", U'A', 1, K::Valid},
      {"\xE2\x82\xAC!", U'\u20AC', 3, K::Valid},
      {"\xED\x9F\xBF", U'\uD7FF', 3, K::Valid},
      {"\xED\xA0\x80", 0xD800, 3, K::Surrogate},
      {"\xE9t\xE9", 0xE9, 1, K::Invalid},  // the byte itself: a Latin-1 reading can take it as a letter
      {"\xC1\xBF", 0xC1, 1, K::Invalid},
      {"\xF0\x9F\x98", 0xF0, 1, K::Invalid},
  };
  for (const Step& s : steps) {
    const Utf8Char c = DecodeUtf8At(s.bytes, 0);
    EXPECT_EQ(c.code_point, s.code_point) << s.bytes;
    EXPECT_EQ(c.length, s.length) << s.bytes;
    EXPECT_EQ(c.kind, s.kind) << s.bytes;
  }
}

}  // namespace
}  // namespace veltrix::base
