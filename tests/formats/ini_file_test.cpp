/*
 * Checks how IniFile reads INI text, edits it in place and writes it back, with untouched lines
 * surviving as they were. Parse and Serialize work on decoded text; ParseFile and SerializeFile
 * work on file bytes and add the code page and the UTF-8 mark.
 */
#include "formats/ini_file.h"

#include <gtest/gtest.h>

namespace veltrix::formats {
namespace {

TEST(IniFile, KeepsForeignLinesAndMatchesNamesWithoutCase) {
  // Get trims the spaces around "A = 1 ", yet the line itself is written back unchanged.
  IniFile ini = IniFile::Parse("; note\r\n[Other]\r\nA = 1 \r\n\r\n[setting]\r\npc1_ActivePage=TabSheet10\r\n");
  EXPECT_EQ(ini.Get("Setting", "PC1_ACTIVEPAGE"), "TabSheet10");
  EXPECT_EQ(ini.Get("other", "a"), "1");
  EXPECT_EQ(ini.Get("Setting", "missing"), std::nullopt);
  ini.Set("Setting", "pc1_ActivePage", "TabSheet17");
  // A new key goes after the section's last entry, ahead of the blank line, and its value may
  // contain an equals sign.
  ini.Set("Other", "B", "x=y");
  ini.Set("New", "K", "");
  EXPECT_EQ(ini.Serialize(),
            "; note\r\n[Other]\r\nA = 1 \r\nB=x=y\r\n\r\n[setting]\r\npc1_ActivePage=TabSheet17\r\n\r\n[New]\r\nK=\r\n");
  EXPECT_EQ(IniFile::Parse(ini.Serialize()).Get("other", "b"), "x=y");
}

TEST(IniFile, ErasesEverySectionOfTheNameAndKeepsTheRest) {
  IniFile ini = IniFile::Parse(
      "[general]\nManufacturer=Old\n\n[Other]\nX=1\n\n[GENERAL]\nModel=M\n; gone too\n[Last]\nY=2");
  // Removes both spellings of the section, including the comment inside the second.
  ini.EraseSection("General");
  ini.EraseSection("Absent");
  EXPECT_EQ(ini.Get("general", "Model"), std::nullopt);
  ini.Set("General", "Manufacturer", "New");
  // LF input comes out as CRLF, and the unterminated last line gains an ending.
  EXPECT_EQ(ini.Serialize(), "[Other]\r\nX=1\r\n\r\n[Last]\r\nY=2\r\n\r\n[General]\r\nManufacturer=New\r\n");
}

TEST(IniFile, ReadsAValueInMatchingQuotesWithoutThem) {
  // Case d is a lone quote, which must not count as both the opening and the closing one.
  const IniFile ini = IniFile::Parse("[s]\na=\"x y\"\nb='q'\nc=\"open\nd=\"\ne=it's\n");
  EXPECT_EQ(ini.Get("s", "a"), "x y");
  EXPECT_EQ(ini.Get("s", "b"), "q");
  EXPECT_EQ(ini.Get("s", "c"), "\"open");
  EXPECT_EQ(ini.Get("s", "d"), "\"");
  EXPECT_EQ(ini.Get("s", "e"), "it's");
}

TEST(IniFile, FilesAreReadAndWrittenInTheAnsiCodePageUnlessMarkedUtf8) {
  IniFile ini = IniFile::ParseFile("[General]\r\nModel=Box\x99 \xE9t\xE9\r\n");
  EXPECT_EQ(ini.Get("General", "Model"), "Box\u2122 \u00E9t\u00E9");
  ini.Set("General", "Manufacturer", "\u00A9 \u4E2D");
  EXPECT_EQ(ini.SerializeFile(), "[General]\r\nModel=Box\x99 \xE9t\xE9\r\nManufacturer=\xA9 ?\r\n");
  IniFile marked = IniFile::ParseFile("\xEF\xBB\xBF[s]\nk=\u00E9\n");
  EXPECT_EQ(marked.Get("S", "K"), "\u00E9");
  marked.Set("s", "m", "\u4E2D");
  EXPECT_EQ(marked.SerializeFile(), "\xEF\xBB\xBF[s]\r\nk=\u00E9\r\nm=\u4E2D\r\n");
}

}  // namespace
}  // namespace veltrix::formats
