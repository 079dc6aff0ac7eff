/*
 * Checks the text helpers, mostly through tables of input and expected output. They need no
 * platform double, because the functions work on their arguments alone. Failed conversions show up
 * in two ways, as an empty optional or as an EConvertError, and the line functions are also
 * checked as a pair by writing a list and reading it back.
 */
#include <gtest/gtest.h>

#include "routines/routines.h"

namespace veltrix::routines {
namespace {

TEST(HasExtension, ComparesTheLastComponentsExtension) {
  struct Case {
    const char* path;
    const char* extension;
    bool expected;
  };
  // Only the part after the last dot of the last component counts, so a dot in a folder name does
  // not. A name ending in a dot has an empty extension, while a name without a dot matches none,
  // even when it is itself "exe".
  const Case cases[] = {
      {"Setup.exe", "EXE", true},
      {"C:\\Tools\\b.EXE", "exe", true},
      {"Setup.exe.bak", "exe", false},
      {"exe", "exe", false},
      {"C:\\dir.exe\\file", "exe", false},
      {"C:\\dir\\file.", "", true},
      {"link.lnk", "lnk", true},
      {"", "exe", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HasExtension(c.path, c.extension), c.expected) << c.path << " / " << c.extension;
}

TEST(ReplaceTrademarkSigns, ReplacesEveryAbbreviationInAnyCase) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Only the exact bracketed forms are replaced. A blank inside the brackets or another letter
  // leaves the text alone.
  const Case cases[] = {
      {"Acme(TM) (C) 2004", "Acme\u2122 \u00A9 2004"},
      {"(r)(R)(c)(tM)", "\u00AE\u00AE\u00A9\u2122"},
      {"(t m) (x) plain", "(t m) (x) plain"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceTrademarkSigns(c.text), c.expected) << c.text;
}

TEST(StripQuotes, RemovesEveryDoubleQuote) {
  // Quotes go wherever they stand, not only as an outer pair, so the result can no longer show
  // where a path with blanks ends.
  EXPECT_EQ(StripQuotes("\"C:\\a b\\u.exe\" /x \"y\""), "C:\\a b\\u.exe /x y");
}

TEST(AttributeLetters, ListsSystemReadOnlyHiddenArchiveInThatOrder) {
  // Each letter is followed by a blank, the last one too. The order is fixed and does not follow
  // the bit values.
  EXPECT_EQ(AttributeLetters(0x01 | 0x02 | 0x20), "R H A ");
  EXPECT_EQ(AttributeLetters(0x3F), "S R H A ");
  // These two bits have no letter, so they yield an empty text.
  EXPECT_EQ(AttributeLetters(0x10 | 0x08), "");
  EXPECT_EQ(AttributeLetters(0), "");
}

TEST(IncludeTrailingSlash, AddsABackslashOnlyWhereNeeded) {
  EXPECT_EQ(IncludeTrailingSlash(""), "");
  // A bare drive stays as it is, because "C:" means the current folder on that drive and "C:\"
  // means its root.
  EXPECT_EQ(IncludeTrailingSlash("C:"), "C:");
  EXPECT_EQ(IncludeTrailingSlash("C:\\"), "C:\\");
  EXPECT_EQ(IncludeTrailingSlash("C:\\windows"), "C:\\windows\\");
}

TEST(CompareAsIntegers, ComparesNumbersNotText) {
  EXPECT_EQ(CompareAsIntegers("10", "9"), 1);
  EXPECT_EQ(CompareAsIntegers("-5", "3"), -1);
  // A dollar sign marks hexadecimal, so $10 equals 16.
  EXPECT_EQ(CompareAsIntegers("$10", "16"), 0);
  // Uses try instead of EXPECT_THROW because the message is checked too. It must quote the operand
  // that failed, here the second one.
  try {
    CompareAsIntegers("7", "12 KB");
    FAIL() << "no conversion error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'12 KB' is not a valid integer value");
  }
}

TEST(StrToInt, FollowsThePlatformsIntegerRules) {
  struct Case {
    const char* text;
    std::optional<std::int32_t> expected;
  };
  // Decimal input must fit a signed 32-bit number, but hexadecimal may use all 32 bits, so
  // $FFFFFFFF wraps to -1 and only a ninth digit makes it too large. Blanks are allowed in front
  // and not behind.
  const Case cases[] = {
      {"0", 0},
      {"  42", 42},
      {"+7", 7},
      {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"$ff", 255},
      {"-$10", -16},
      {"0x1A", 26},
      {"$FFFFFFFF", -1},
      {"$100000000", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"$", std::nullopt},
      {"12 ", std::nullopt},
      {"1.5", std::nullopt},
      {"ab", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(TryStrToInt(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_THROW(StrToInt("x"), EConvertError);
}

TEST(TextLines, SplitsAtEveryKindOfLineBreakAndKeepsEmptyLines) {
  using Lines = std::vector<std::string>;
  // A break ends a line and does not start another, so "a\r" is one line and "a\r\r" is two, the
  // second empty. CR followed by LF counts as a single break.
  const std::pair<const char*, Lines> cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two breaks, not one
      {"\r\n", {""}},
      {"a\r\n\r\n\r\nb", {"a", "", "", "b"}},
      {"a\r", {"a"}},
      {"a\r\r", {"a", ""}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(TextLines(text), lines) << ::testing::PrintToString(text);
  // What JoinLinesCrLf writes reads back as the same list, empty lines included.
  for (const Lines& lines : {Lines{}, Lines{""}, Lines{"C:\\a.exe", "", "D:\\b c.exe"}}) {
    // This works because each line is written with its own ending: an empty list gives an empty
    // text, and a list of one empty line gives a single CRLF.
    EXPECT_EQ(TextLines(JoinLinesCrLf(lines)), lines);
  }
  EXPECT_EQ(JoinLinesCrLf({"x", ""}), "x\r\n\r\n");
}

}  // namespace
}  // namespace veltrix::routines
