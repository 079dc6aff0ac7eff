/*
 * Drives page 14, where check boxes choose which traces of use to remove. One test covers BitBtn6,
 * which deletes recent lists from the registry, and the other BitBtn19, which deletes files from
 * folders that the shell names. Both check what must be spared as well as what must go.
 */
#include "pages/utilities/cleanup_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "support/fake_platform.h"

namespace veltrix::testing {
namespace {

using registry::Root;
using ::testing::NiceMock;
using ::testing::Return;

constexpr const char* kExplorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
constexpr const char* kAcdSee = "Software\\ACD Systems\\ACDSee";
constexpr const char* kWinRar = "Software\\WinRAR";

struct CleanupPageTest : ::testing::Test {
  FormHarness h;
  bool Exists(const std::string& key) { return h.KeyExists(Root::CurrentUser, key); }
  // The value is there only to bring the key into being; the tests then ask whether the key still
  // exists.
  void Make(const std::string& key) { h.SetSz(Root::CurrentUser, key, "MRUList", "a"); }
};

TEST_F(CleanupPageTest, TheRegistryHalfRemovesTheCheckedListsAndOnlyTheValueOfTheFolderList) {
  const std::string dialogs = std::string(kExplorer) + "\\ComDlg32";
  // The lists are seeded one level down, so removing them has to take whole trees.
  Make(dialogs + "\\LastVisitedMRU\\sub");
  Make(dialogs + "\\OpenSaveMRU\\txt");
  Make(std::string(kExplorer) + "\\RunMRU");
  Make(std::string(kExplorer) + "\\RecentDocs");
  Make("Software\\Microsoft\\Internet Explorer\\TypedURLs");
  h.SetSz(Root::CurrentUser, kAcdSee, "HistPaths", "C:\\pics");
  h.SetSz(Root::CurrentUser, kAcdSee, "Other", "kept");

  h.form.ShowPage(14);
  // Boxes of applications that are not installed are disabled; the rest are not.
  EXPECT_TRUE(h.C("CheckBox22").Enabled());
  EXPECT_FALSE(h.C("CheckBox30").Enabled());
  EXPECT_FALSE(h.C("CheckBox25").Enabled());
  EXPECT_TRUE(h.C("CheckBox21").Enabled());
  // The key appears while the page is already shown, so Refresh has to look for the application
  // again.
  Make(kWinRar);
  h.C("BitBtn10").Click();
  EXPECT_TRUE(h.C("CheckBox30").Enabled());

  // First start: the four Explorer lists are checked.
  for (int i = 21; i <= 34; ++i) {
    const std::string box = "CheckBox" + std::to_string(i);
    EXPECT_EQ(h.C(box).Checked(), i >= 26 && i <= 29) << box;
  }
  // One default box is cleared and another is set, so the result has to follow the boxes and not a
  // fixed selection.
  h.C("CheckBox28").SetChecked(false);
  h.C("CheckBox22").SetChecked(true);
  h.C("BitBtn6").Click();
  EXPECT_EQ(h.LastMessage(), "Selected item(s) removed.");
  EXPECT_FALSE(Exists(dialogs + "\\LastVisitedMRU"));
  EXPECT_FALSE(Exists(dialogs + "\\OpenSaveMRU"));
  EXPECT_TRUE(Exists(dialogs));
  EXPECT_FALSE(Exists(std::string(kExplorer) + "\\RecentDocs"));
  EXPECT_TRUE(Exists(std::string(kExplorer) + "\\RunMRU"));  // unchecked
  EXPECT_TRUE(Exists("Software\\Microsoft\\Internet Explorer\\TypedURLs"));
  // This key holds other settings too, so only the one value may be removed.
  EXPECT_EQ(h.Get(Root::CurrentUser, kAcdSee, "HistPaths"), std::nullopt);
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kAcdSee, "Other"), "kept");

  // With nothing checked, either button only reports.
  for (int i = 21; i <= 34; ++i) h.C("CheckBox" + std::to_string(i)).SetChecked(false);
  h.dialogs.messages.clear();
  h.C("BitBtn6").Click();
  h.C("BitBtn19").Click();
  // Stops here if a message is missing, as the lines below index the second one.
  ASSERT_EQ(h.dialogs.messages.size(), 2u);
  EXPECT_EQ(h.dialogs.messages[1].text, "Selected tracks(s) removed.");
  EXPECT_EQ(h.dialogs.messages[1].kind, ui::MessageKind::Information);
}

TEST_F(CleanupPageTest, TheTrackHalfEmptiesOnlyRealFoldersBelowADrive) {
  FakeFiles files;
  NiceMock<MockShell> shell;
  h.platform.files = &files;
  h.platform.shell = &shell;
  files.AddFolder("C:\\u");
  files.AddFolder("C:\\u\\Recent");
  files.Add("C:\\u\\Recent\\a.lnk");
  files.AddFolder("C:\\u\\Recent\\sub");
  files.Add("C:\\u\\Recent\\sub\\b.lnk");
  files.Add("C:\\u\\Cache", platform::Attr::Directory | platform::Attr::ReparsePoint);  // a link elsewhere
  files.Add("C:\\u\\Cache\\page.html");
  files.AddFolder("C:\\");
  files.Add("C:\\boot.ini");
  // The three answers are an ordinary folder, a link and a drive root; only the first may be
  // emptied.
  ON_CALL(shell, SpecialFolder(8, false)).WillByDefault(Return("C:\\u\\Recent"));
  ON_CALL(shell, SpecialFolder(32, false)).WillByDefault(Return("C:\\u\\Cache"));
  ON_CALL(shell, SpecialFolder(33, false)).WillByDefault(Return("C:\\"));
  h.form.ShowPage(14);
  for (const char* box : {"CheckBox32", "CheckBox33", "CheckBox34"}) h.C(box).SetChecked(true);
  h.C("BitBtn19").Click();
  // Files in subfolders go too, while the folders themselves stay. Following the link would have
  // deleted page.html from wherever it leads, and emptying the root would have taken boot.ini.
  EXPECT_EQ(files.deleted, (std::vector<std::string>{"C:\\u\\Recent\\a.lnk", "C:\\u\\Recent\\sub\\b.lnk"}));
  EXPECT_TRUE(files.Has("C:\\u\\Recent\\sub"));
  EXPECT_EQ(h.LastMessage(), "Selected tracks(s) removed.");
}

}  // namespace
}  // namespace veltrix::testing
