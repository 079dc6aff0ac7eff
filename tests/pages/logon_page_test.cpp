/*
 * Checks the page that sets the legal notice shown before logon and the picture behind the logon
 * screen. Apply writes the notice to the machine's Winlogon key in any case, then looks at the
 * image file. The wallpaper values in the default profile are written once the file is found and
 * has an accepted type; otherwise an error takes the place of the success message.
 */
#include "pages/tweaks/logon_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "support/memory_files.h"

namespace veltrix::testing {
namespace {

using registry::Root;

constexpr const char* kWinLogon = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
// Under the Users root, .DEFAULT is the profile Windows uses for the logon screen, not a template
// for new accounts.
constexpr const char* kDefaultDesktop = ".DEFAULT\\Control Panel\\Desktop";
constexpr const char* kImage = "C:\\pics\\Logon.BMP";

struct LogonPageTest : ::testing::Test {
  FormHarness h;
  MemoryFiles files;
  // The file store is plugged in before the page is shown. No position writes a "9", so finding
  // one later proves that the value was not touched; seeding also creates the Desktop key, which
  // Apply will not create.
  void SetUp() override {
    h.platform.files = &files;
    files.files[kImage] = "BM";
    h.SetSz(Root::Users, kDefaultDesktop, "TileWallpaper", "9");
    h.SetSz(Root::Users, kDefaultDesktop, "WallpaperStyle", "9");
    h.form.ShowPage(7);
  }
  void Apply() { h.C("BitBtn5").Click(); }
  std::optional<std::string> Default(const char* name) { return h.GetSz(Root::Users, kDefaultDesktop, name); }
  std::optional<std::string> Notice(const char* name) { return h.GetSz(Root::LocalMachine, kWinLogon, name); }
};

TEST_F(LogonPageTest, EachPositionWritesBothValuesAndNoneWritesNeither) {
  EXPECT_EQ(h.C("RadioGroup1").ItemIndex(), 1);  // Stretch when the form opens
  EXPECT_EQ(h.C("RadioGroup1").ItemCaptions(), (std::vector<std::string>{"Til&e", "Stretc&h", "Ce&nter"}));
  // Windows tiles when TileWallpaper is 1 and stretches when WallpaperStyle is 2; with both at 0
  // the picture is centred.
  struct Case {
    int position;
    const char* tile;
    const char* style;
  } cases[] = {{-1, "9", "9"}, {0, "1", "0"}, {1, "0", "2"}, {2, "0", "0"}};
  // The case without a position has to run first, while the seeded "9" values are still there.
  for (const Case& c : cases) {
    h.C("ledit11").SetText(kImage);  // capitals in the extension are accepted
    h.C("RadioGroup1").SetItemIndex(c.position);
    Apply();
    EXPECT_EQ(Default("TileWallpaper"), c.tile) << c.position;
    EXPECT_EQ(Default("WallpaperStyle"), c.style) << c.position;
    // The path is stored as typed, capitals included, also when no position is chosen.
    EXPECT_EQ(Default("Wallpaper"), kImage);
    EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  }
}

TEST_F(LogonPageTest, TheNoticeIsWrittenWhateverTheImageAndImageErrorsReplaceSuccess) {
  // This file exists, so its error comes from the type and not from a missing file.
  files.files["C:\\pics\\logon.gif"] = "GIF";
  struct Case {
    const char* image;
    const char* message;
  } cases[] = {
      {"", "Can't find file: \r"},
      {"C:\\pics\\gone.bmp", "Can't find file: \rC:\\pics\\gone.bmp"},
      {"C:\\pics\\logon.gif", "File C:\\pics\\logon.gif has an invalid type for this operation."},
  };
  for (const Case& c : cases) {
    // The caption differs in each round, so one left over from the round before cannot pass the
    // check.
    h.C("edit3").SetText(std::string("Notice ") + c.image);
    h.C("edit4").SetText("Authorised users only");
    h.C("ledit11").SetText(c.image);
    Apply();
    EXPECT_EQ(h.LastMessage(), c.message);
    EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Error);
    EXPECT_EQ(Notice("LegalNoticeCaption"), std::string("Notice ") + c.image);
    EXPECT_EQ(Notice("LegalNoticeText"), "Authorised users only");
  }
  // None of the three failed images left a trace: the path was never stored and the tile value is
  // still the seeded one.
  EXPECT_EQ(Default("Wallpaper"), std::nullopt);
  EXPECT_EQ(Default("TileWallpaper"), "9");

  // Defaults empties all three; Apply writes the empty notice and reports the missing file.
  h.C("BitBtn9").Click();
  Apply();
  EXPECT_EQ(Notice("LegalNoticeCaption"), "");
  EXPECT_EQ(Notice("LegalNoticeText"), "");
  EXPECT_EQ(h.LastMessage(), "Can't find file: \r");
}

TEST_F(LogonPageTest, LoadReadsNoticeAndImageAndLeavesThePositionAlone) {
  h.SetSz(Root::LocalMachine, kWinLogon, "LegalNoticeCaption", "Hello");
  h.SetSz(Root::LocalMachine, kWinLogon, "LegalNoticeText", "Be nice");
  h.SetSz(Root::Users, kDefaultDesktop, "Wallpaper", kImage);
  // 0 differs from the opening position 1, so a load that reset the choice would be noticed.
  h.C("RadioGroup1").SetItemIndex(0);
  h.C("BitBtn10").Click();
  EXPECT_EQ(h.C("edit3").Text(), "Hello");
  EXPECT_EQ(h.C("edit4").Text(), "Be nice");
  EXPECT_EQ(h.C("ledit11").Text(), kImage);
  EXPECT_EQ(h.C("RadioGroup1").ItemIndex(), 0);
}

TEST_F(LogonPageTest, WithoutTheDefaultProfilesDesktopKeyNothingIsWrittenThere) {
  // Without this deletion the test would prove nothing, so a failure ends it.
  ASSERT_TRUE(h.backend.DeleteLeafKey(Root::Users, kDefaultDesktop));
  h.C("ledit11").SetText(kImage);
  Apply();
  EXPECT_FALSE(h.KeyExists(Root::Users, kDefaultDesktop));
  // The missing key counts as nothing to do, not as an error.
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
}

}  // namespace
}  // namespace veltrix::testing
