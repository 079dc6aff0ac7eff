/*
 * Checks the desktop entry that starts the program at login: where it lies, what it says, and that
 * enabling and disabling touch nothing else. Each test points XDG_CONFIG_HOME or HOME into a
 * temporary folder, so the user's own autostart folder stays out of it. Enable and Disable return
 * an empty string on success and the reason on failure.
 */
#include "machine/autostart_entry.h"

#include <gtest/gtest.h>

#include "machine/platform/temp_machine.h"
#include "support/scoped_env.h"

namespace veltrix::machine {
namespace {
namespace fs = std::filesystem;
using testing::ReadText;
using testing::WriteText;

TEST(AutostartEntry, CheckedWritesTheEntryUncheckedRemovesOnlyIt) {
  testing::TempDir dir;
  const veltrix::testing::ScopedEnv config("XDG_CONFIG_HOME", (dir.path() / "config").c_str());
  const fs::path folder = dir.path() / "config" / "autostart";
  ASSERT_EQ(AutostartEntry::Path(), folder / "veltrix.desktop");
  AutostartEntry entry("/opt/My Apps/veltrix");

  EXPECT_FALSE(entry.Enabled());
  ASSERT_EQ(entry.Enable(), "");  // the folders are made as needed
  EXPECT_TRUE(entry.Enabled());
  const std::string text = ReadText(folder / "veltrix.desktop");
  // rfind with position 0 can only match at the start, so this checks that the text begins with
  // the group header.
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
  EXPECT_NE(text.find("\nExec=\"/opt/My Apps/veltrix\"\n"), std::string::npos);

  WriteText(folder / "other.desktop", "[Desktop Entry]\n");
  ASSERT_EQ(entry.Disable(), "");
  EXPECT_FALSE(entry.Enabled());
  EXPECT_TRUE(fs::exists(folder / "other.desktop"));
  EXPECT_EQ(entry.Disable(), "");  // already gone: nothing to do
}

TEST(AutostartEntry, ALinkAtTheEntrysNameIsNeverFollowed) {
  testing::TempDir dir;
  const veltrix::testing::ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
  const fs::path target = dir.path() / "mine.txt";
  WriteText(target, "keep me");
  fs::create_directories(dir.path() / "autostart");
  fs::create_symlink(target, dir.path() / "autostart" / "veltrix.desktop");
  AutostartEntry entry("/usr/bin/veltrix");

  // A link at the entry's name counts as enabled, even though its target is no desktop entry.
  EXPECT_TRUE(entry.Enabled());
  ASSERT_EQ(entry.Disable(), "");
  EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "autostart" / "veltrix.desktop")));
  EXPECT_EQ(ReadText(target), "keep me");

  // Disable took the first link away, so it is made again for Enable, which must put a file in its
  // place instead of writing through to the target.
  fs::create_symlink(target, dir.path() / "autostart" / "veltrix.desktop");
  ASSERT_EQ(entry.Enable(), "");
  EXPECT_FALSE(fs::is_symlink(dir.path() / "autostart" / "veltrix.desktop"));
  EXPECT_EQ(ReadText(target), "keep me");
}

TEST(AutostartEntry, ExecLinesAreQuotedAndTheConfigFolderFollowsTheRules) {
  // Escaping happens twice, once for the quoted argument and once for the string value. A quote,
  // dollar sign or backtick therefore gets two backslashes before it, and a single backslash
  // becomes four. A percent sign is doubled, and a plain path needs no quotes.
  const std::pair<std::string, std::string> exec[] = {
      {"/usr/bin/veltrix", "Exec=/usr/bin/veltrix\n"},
      {"/home/u/100% \"x\"/veltrix", "Exec=\"/home/u/100%% \\\\\"x\\\\\"/veltrix\"\n"},
      {"/a$b/`c`\\d", "Exec=\"/a\\\\$b/\\\\`c\\\\`\\\\\\\\d\"\n"},
  };
  for (const auto& [program, line] : exec)
    EXPECT_NE(AutostartEntry::EntryText(program).find("\n" + line), std::string::npos) << program;

  testing::TempDir dir;
  const veltrix::testing::ScopedEnv home("HOME", dir.path().c_str());
  const veltrix::testing::ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");  // ignored, as the XDG rules say
  EXPECT_EQ(AutostartEntry::Path(), dir.path() / ".config" / "autostart" / "veltrix.desktop");
}

TEST(AutostartEntry, AnEntryThatCannotBeWrittenSaysWhy) {
  testing::TempDir dir;
  // With a plain file at the folder's name the folder can't be made, so Enable has to fail, name
  // that path and leave the file alone.
  WriteText(dir.path() / "autostart", "a file where the folder should be");
  const veltrix::testing::ScopedEnv config("XDG_CONFIG_HOME", dir.path().c_str());
  const std::string problem = AutostartEntry("/usr/bin/veltrix").Enable();
  EXPECT_NE(problem.find((dir.path() / "autostart").string()), std::string::npos) << problem;
  EXPECT_EQ(ReadText(dir.path() / "autostart"), "a file where the folder should be");
}

}  // namespace
}  // namespace veltrix::machine
