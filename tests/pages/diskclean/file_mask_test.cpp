/*
 * Checks the wildcard matching of FileMask and the splitting of semicolon-separated lists by
 * SplitSearchList, each with fixed inputs and expected results.
 */
#include "pages/diskclean/file_mask.h"

#include <gtest/gtest.h>

namespace veltrix::pages::diskclean {
namespace {

// Names pass through LowerAscii before Matches sees them. A final ".*" also accepts a name without
// a dot, so "~*.*" matches "~abc", while each "?" needs exactly one character, so "*.?~?" rejects
// "x.~b".
TEST(FileMask, MatchesWholeNamesWithoutCase) {
  struct Case {
    const char* mask;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.tmp", "a.TMP", true},        {"*.tmp", "a.tmp.txt", false}, {"*.tmp", ".tmp", true},
      {"~*.*", "~a.tmp", true},        {"~*.*", "~abc", true},        {"~*.*", "a~.b", false},
      {"*.?~?", "x.a~b", true},        {"*.?~?", "x.~b", false},      {"twain???.mtx", "TWAIN123.MTX", true},
      {"twain???.mtx", "twain12.mtx", false}, {"ffastun.*", "ffastun", true}, {"ffastun.*", "ffastun.ffl", true},
      {"*__ofidx*.*", "a__ofidx1.x", true},   {"*__ofidx*.*", "__ofidx", true}, {"mscreate.dir", "MSCREATE.DIR", true},
      {"mscreate.dir", "xmscreate.dir", false}, {"*.$$$", "a.$$$", true}, {"*.^", "a.b.^", true},
      {"0*.nch", "01.nch", true},      {"0*.nch", "1.nch", false},    {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},      {"?.txt", "\xc3\xa9.txt", true},  // one character, two bytes
      {"chklist.*", "chklist.ms", true}, {"*", "anything.at.all", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FileMask(c.mask).Matches(LowerAscii(c.name)), c.matches) << c.mask << " vs " << c.name;
}

TEST(FileMask, ListsAreTrimmedSplitAndDeduplicatedIgnoringCase) {
  // The text splits into six pieces. Three are blank and dropped, and "C:\A" repeats the first one
  // in other letters, so two remain, in their original order and with the first spelling.
  EXPECT_EQ(SplitSearchList(" c:\\a ; ;C:\\A;d:\\b;;"), (std::vector<std::string>{"c:\\a", "d:\\b"}));
  EXPECT_EQ(SplitSearchList("*.tmp;*.TMP;~*.*"), (std::vector<std::string>{"*.tmp", "~*.*"}));
  EXPECT_TRUE(SplitSearchList(" ; ").empty());
}

}  // namespace
}  // namespace veltrix::pages::diskclean
