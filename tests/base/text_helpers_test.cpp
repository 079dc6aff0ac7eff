/*
 * Checks trimming, ASCII lower-casing and ASCII case-blind comparison, with non-ASCII bytes
 * passing through untouched.
 */
#include "base/text_helpers.h"

#include <gtest/gtest.h>

namespace veltrix::base {
namespace {

TEST(TextHelpers, TrimTakesBlanksOffBothEndsOnly) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"", ""},          {" \t\r\n", ""},     {"  a b  ", "a b"},  {"\tkey = v\r", "key = v"},
      {"x", "x"},        {"\r\nx\n", "x"},    {"\xC2\xA0x", "\xC2\xA0x"},  // no-break space is text
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(Trim(in), out) << '"' << in << '"';
}

TEST(TextHelpers, AsciiLettersFoldAndOtherBytesStayAsTheyAre) {
  EXPECT_EQ(LowerAscii("Setup.EXE \xC3\x89t\xC3\xA9"), "setup.exe \xC3\x89t\xC3\xA9");
  const struct {
    std::string_view a, b;
    bool same;
  } cases[] = {
      {"Veltrix.INI", "veltrix.ini", true}, {"", "", true},          {"True", "true ", false},
      {"@", "`", false},                    {"[", "{", false},       {"\xC3\x89", "\xC3\xA9", false},
  };
  // '@' and '`', like '[' and '{', differ by 32 just as 'A' and 'a' do, but lie right outside the
  // letters, so folding by that bit alone would fail here.
  for (const auto& c : cases) EXPECT_EQ(SameAsciiText(c.a, c.b), c.same) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace veltrix::base
