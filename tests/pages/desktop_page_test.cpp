/*
 * Drives the desktop page through its controls and checks what Apply, Refresh and Defaults do to
 * the registry and to the system wallpaper. The fixture swaps in files held in memory and a fake
 * system that records each wallpaper it is given, then shows the page. Tests set controls by name,
 * click, and compare registry values, recorded wallpapers and the last message. Together they show
 * that the wallpaper values are written as a group or not at all, independently of the folder and
 * version settings.
 */
#include "pages/tweaks/desktop_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "support/fake_system.h"
#include "support/memory_files.h"

namespace veltrix::testing {
namespace {

using registry::Root;

constexpr const char* kCurrentVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
constexpr const char* kDesktop = "Control Panel\\Desktop";
constexpr const char* kNoBitmap = "Selected wallpaper does not exist or isn't bitmap.";
constexpr const char* kSky = "C:\\pics\\Sky.BMP";

struct DesktopPageTest : ::testing::Test {
  FormHarness h;
  MemoryFiles files;
  FakeSystem system;
  void SetUp() override {
    h.platform.files = &files;
    h.platform.system = &system;
    files.files[kSky] = "BM";
    // The 9 is a marker that none of the positions writes, so a test can tell an untouched value
    // from a written one. It is stored as TileWallpaper and read back as TileWallPaper, so these
    // tests need value names to be matched without case.
    h.SetSz(Root::CurrentUser, kDesktop, "TileWallpaper", "9");
    h.SetSz(Root::CurrentUser, kDesktop, "WallpaperStyle", "9");
    h.form.ShowPage(6);
  }
  void Apply() { h.C("BitBtn5").Click(); }
  // Gives nullopt when the value is missing, which the tests use to show that nothing was written.
  std::optional<std::string> Desktop(const char* name) { return h.GetSz(Root::CurrentUser, kDesktop, name); }
};

TEST_F(DesktopPageTest, EachPositionWritesItsValuesAndPutsTheWallpaperIntoEffect) {
  EXPECT_EQ(h.C("RadioGroup2").ItemIndex(), 1);  // Stretch when the form opens
  EXPECT_EQ(h.C("RadioGroup2").ItemCaptions(), (std::vector<std::string>{"&Tile", "Str&etch", "Ce&nter"}));
  // Position -1 means no button is chosen: tiling is still written as 0, but the style is left as
  // it was.
  struct Case {
    int position;
    const char* tile;
    const char* style;
  } cases[] = {{0, "1", "9"}, {1, "0", "2"}, {2, "0", "0"}, {-1, "0", "9"}};  // 9: kept from before
  for (const Case& c : cases) {
    // Restored in each round, since otherwise the last case would find the "0" written by the one
    // before it instead of the marker.
    h.SetSz(Root::CurrentUser, kDesktop, "WallpaperStyle", "9");
    h.C("ledit15").SetText(kSky);  // capitals in the extension are accepted
    h.C("RadioGroup2").SetItemIndex(c.position);
    Apply();
    EXPECT_EQ(Desktop("TileWallPaper"), c.tile) << c.position;
    EXPECT_EQ(Desktop("WallpaperStyle"), c.style) << c.position;
    EXPECT_EQ(Desktop("Wallpaper"), kSky);
    EXPECT_EQ(system.wallpapers.back(), kSky);
    EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  }
}

TEST_F(DesktopPageTest, AWallpaperThatIsNoBitmapIsReportedAndTheOtherValuesAreStillWritten) {
  // This file exists, so its case cannot be refused for a missing file as the one for gone.bmp
  // can.
  files.files["C:\\pics\\sky.jpg"] = "";
  
  for (const char* path : {"", "C:\\pics\\gone.bmp", "C:\\pics\\sky.jpg"}) {
    h.C("ledit15").SetText(path);
    // The text differs in each round, so a folder left over from the previous round cannot satisfy
    // the check.
    h.C("Edit9").SetText(std::string("C:\\walls") + path);
    h.C("CheckBox8").SetChecked(true);
    Apply();
    EXPECT_EQ(h.LastMessage(), kNoBitmap) << path;
    EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Error);
    EXPECT_EQ(h.GetSz(Root::LocalMachine, kCurrentVersion, "WallpaperDir"), std::string("C:\\walls") + path);
    EXPECT_EQ(h.GetDword(Root::CurrentUser, kDesktop, "PaintDesktopVersion"), 1u);
    // Cleared so that the next Apply has to write the 1 again.
    h.SetDword(Root::CurrentUser, kDesktop, "PaintDesktopVersion", 0);
  }
  EXPECT_TRUE(system.wallpapers.empty());
  EXPECT_EQ(Desktop("TileWallPaper"), "9");
  EXPECT_EQ(Desktop("Wallpaper"), std::nullopt);
}

// The radio group is set to 2 before the reload and must still be 2 afterwards, because loading
// does not derive the position from the registry.
TEST_F(DesktopPageTest, LoadReadsTheFolderAsStoredAndLeavesThePositionAlone) {
  h.Set(Root::LocalMachine, kCurrentVersion, "WallpaperDir",
        registry::RegValue{registry::ValueType::ExpandSz, registry::EncodeRegString("%SystemRoot%\\Web\\Wallpaper")});
  h.SetSz(Root::CurrentUser, kDesktop, "Wallpaper", kSky);
  h.SetDword(Root::CurrentUser, kDesktop, "PaintDesktopVersion", 1);
  h.C("RadioGroup2").SetItemIndex(2);
  h.C("BitBtn10").Click();
  EXPECT_EQ(h.C("Edit9").Text(), "%SystemRoot%\\Web\\Wallpaper");
  EXPECT_EQ(h.C("ledit15").Text(), kSky);
  EXPECT_TRUE(h.C("CheckBox8").Checked());
  EXPECT_EQ(h.C("RadioGroup2").ItemIndex(), 2);

  // Applied as it was shown, the folder keeps its type: still expanded by those who read it.
  Apply();
  EXPECT_EQ(h.Get(Root::LocalMachine, kCurrentVersion, "WallpaperDir"),
            (registry::RegValue{registry::ValueType::ExpandSz, registry::EncodeRegString("%SystemRoot%\\Web\\Wallpaper")}));
  // Forgets the wallpaper from the first Apply, so the later comparison counts only the one after
  // Defaults.
  system.wallpapers.clear();

  // Defaults: the Windows folder's wallpapers, no version; the wallpaper stays.
  h.C("BitBtn9").Click();
  Apply();
  EXPECT_EQ(h.Get(Root::LocalMachine, kCurrentVersion, "WallpaperDir"),
            (registry::RegValue{registry::ValueType::ExpandSz, registry::EncodeRegString("C:\\windows\\Web\\Wallpaper")}));
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kDesktop, "PaintDesktopVersion"), 0u);
  EXPECT_EQ(system.wallpapers, std::vector<std::string>{kSky});
  // Both Stretch and Center write 0 here, so this shows only that tiling is off.
  EXPECT_EQ(Desktop("TileWallPaper"), "0");
}

// The wallpaper values go only into a key that is already there. Although storing
// PaintDesktopVersion creates the key during the same Apply, they are still absent at the end.
TEST_F(DesktopPageTest, WithoutTheDesktopKeyOnlyThePlatformTakesTheWallpaper) {
  ASSERT_TRUE(h.backend.DeleteLeafKey(Root::CurrentUser, kDesktop));
  h.C("ledit15").SetText(kSky);
  Apply();
  EXPECT_EQ(system.wallpapers, std::vector<std::string>{kSky});
  EXPECT_EQ(Desktop("TileWallPaper"), std::nullopt);
  EXPECT_EQ(Desktop("Wallpaper"), std::nullopt);
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kDesktop, "PaintDesktopVersion"), 0u);  // this key is created
}

TEST_F(DesktopPageTest, APathThePlatformCannotTakeWholeIsReportedNotCut) {
  // The path has 3 + 300 + 8 = 311 characters, well over the limit of 259 set below. The file
  // exists, so the length is the only ground for refusing it.
  const std::string deep = "C:\\" + std::string(300, 'd') + "\\sky.bmp";
  files.files[deep] = "BM";
  system.longest_wallpaper = 259;
  h.C("ledit15").SetText(deep);
  Apply();
  EXPECT_EQ(h.LastMessage(), "The wallpaper path is too long: " + deep);
  EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Error);
  EXPECT_TRUE(system.wallpapers.empty());
  EXPECT_EQ(Desktop("Wallpaper"), std::nullopt);
}

// Enter in an edit opens its dialog. The queued choice contains the edit's own name, so a path
// landing in the wrong edit would be noticed.
TEST_F(DesktopPageTest, WallpaperEditsBrowseForTheirOwnKindOfPath) {
  struct Case {
    const char* edit;
    const char* dialog;
    const char* filter;
  } cases[] = {
      {"Edit9", "folder", ""},
      {"ledit15", "open", "Bitmaps (*.bmp)|*.bmp"},
      {"ledit11", "open", "Bitmap (*.bmp)|*.bmp"},  // the Logon page's start-up screen
  };
  for (const Case& c : cases) {
    h.dialogs.QueueChoice(std::string("C:\\chosen\\") + c.edit);
    h.C(c.edit).KeyDown("Enter");
    EXPECT_EQ(h.dialogs.file_dialogs.back().type, c.dialog) << c.edit;
    EXPECT_EQ(h.dialogs.file_dialogs.back().request.filter, c.filter) << c.edit;
    EXPECT_EQ(h.C(c.edit).Text(), std::string("C:\\chosen\\") + c.edit);
  }
}

}  // namespace
}  // namespace veltrix::testing
