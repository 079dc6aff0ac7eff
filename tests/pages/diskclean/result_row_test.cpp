/*
 * Checks how a found file becomes a list row: its size text in kilobytes, its sub-items, the path
 * rebuilt from them, and how two rows compare.
 */
#include "pages/diskclean/result_row.h"

#include <gtest/gtest.h>

namespace veltrix::pages::diskclean {
namespace {

TEST(ResultRow, SizesRoundToTheNearestKilobyteHalvesToEven) {
  // An exact half goes to the even neighbour: 1536 bytes is 1.5 and gives 2, and 2560 bytes is 2.5
  // and gives 2 as well.
  const std::pair<std::uint64_t, const char*> cases[] = {
      {0, "0"},      {512, "0"},    {513, "1"},    {1023, "1"},  {1536, "2"},
      {2560, "2"},   {3584, "4"},   {1ull << 40, "1073741824"},  // sizes beyond 32 bits
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(SizeInKb(bytes), text) << bytes;
}

TEST(ResultRow, RowsShowNameLocationSizeAttributesAndTime) {
  const auto row = ResultRow(FoundFile{"C:\\", "a.tmp", 2048, 0x21, 0});
  EXPECT_EQ(row.caption, "a.tmp");
  // An ASSERT, because the lines below index sub_items and must not run on a shorter row.
  ASSERT_EQ(row.sub_items.size(), 4u);
  EXPECT_EQ(row.sub_items[0], "C:\\");
  EXPECT_EQ(row.sub_items[1], "2");
  // 0x21 is read-only (0x01) plus archive (0x20); a space follows the last letter too.
  EXPECT_EQ(row.sub_items[2], "R A ");
  EXPECT_FALSE(row.checked);
  EXPECT_EQ(FullPath(row), "C:\\a.tmp");
}

TEST(ResultRow, ComparisonIgnoresTheCaseOfPlainLettersAndReadsSizesAsNumbers) {
  auto row = [](std::string name, std::string size) { return ui::ListItem{name, {"C:\\", size, "", ""}, false}; };
  EXPECT_EQ(CompareRows(row("abc", "1"), row("ABC", "1"), ResultColumn::Name), 0);
  EXPECT_LT(CompareRows(row("ab", "1"), row("ABC", "1"), ResultColumn::Name), 0);  // the shorter start first
  EXPECT_GT(CompareRows(row("_", "1"), row("Z", "1"), ResultColumn::Name), 0);     // '_' after 'z'
  // Compared as text, "10" would come before "9".
  EXPECT_GT(CompareRows(row("a", "10"), row("a", "9"), ResultColumn::Size), 0);
  EXPECT_LT(CompareRows(row("a", "9"), row("a", "10"), ResultColumn::Size), 0);
}

}  // namespace
}  // namespace veltrix::pages::diskclean
