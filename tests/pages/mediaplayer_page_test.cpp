/*
 * Checks the media player page: a list of policy flags, a title bar text, two yes/no settings and
 * a skin lock. Show loads the registry into the controls and Apply writes them back, but two
 * writes depend on conditions. The DVD setting needs the player's Settings key to exist already,
 * and the default skin is written just when the lock is ticked. Tests that need values to be
 * absent start a harness of their own for each case.
 */
#include "pages/tweaks/mediaplayer_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"

namespace veltrix::testing {
namespace {

using registry::Root;

constexpr const char* kPolicy = "Software\\Policies\\Microsoft\\WindowsMediaPlayer";
constexpr const char* kSettings = "software\\microsoft\\mediaplayer\\player\\Settings";
constexpr const char* kSkins = "software\\microsoft\\mediaplayer\\player\\Skins";
constexpr const char* kUpgrade = "software\\microsoft\\mediaplayer\\playerupgrade";  // beside "player"
// Position in the check list of the item stored as SetAndLockSkin.
constexpr int kLockSkin = 6;

struct MPPageTest : ::testing::Test {
  FormHarness h;
  void Show() { h.form.ShowPage(9); }
  void Refresh() { h.C("BitBtn10").Click(); }
  void Apply() { h.C("BitBtn5").Click(); }
  void Defaults() { h.C("BitBtn9").Click(); }
  void LockSkin(bool on) { h.C("MPCheckList").SetItemChecked(kLockSkin, on); }
};

TEST_F(MPPageTest, YesAndNoRespectLetterCase) {
  // AskMeAgain has the opposite sense of its box: "no" means ticked. Both settings match in lower
  // case only, so "Yes" loads as unticked and goes back as "no", while "No" loads as unticked and
  // goes back as "yes".
  struct Case {
    const char* dvd;       // EnableDVDUI
    const char* ask;       // AskMeAgain; nullptr = absent
    bool dvd_checked, upgrade_checked;
  } cases[] = {{"yes", "no", true, true}, {"Yes", "No", false, false}, {"no", nullptr, false, false}};
  for (const auto& c : cases) {
    // A new harness for each case, or the third would find the AskMeAgain value left by the
    // second.
    FormHarness f;
    f.SetSz(Root::CurrentUser, kSettings, "EnableDVDUI", c.dvd);
    if (c.ask) f.SetSz(Root::LocalMachine, kUpgrade, "AskMeAgain", c.ask);
    f.form.ShowPage(9);
    EXPECT_EQ(f.C("CheckBox35").Checked(), c.dvd_checked) << c.dvd;
    EXPECT_EQ(f.C("CheckBox36").Checked(), c.upgrade_checked) << (c.ask ? c.ask : "absent");
    f.C("BitBtn5").Click();
    EXPECT_EQ(f.GetSz(Root::CurrentUser, kSettings, "EnableDVDUI"), c.dvd_checked ? "yes" : "no");
    // An absent value loads as unticked, so Apply creates it as "yes".
    EXPECT_EQ(f.GetSz(Root::LocalMachine, kUpgrade, "AskMeAgain"), c.upgrade_checked ? "no" : "yes");
  }
}

TEST_F(MPPageTest, DvdFlagIsNotWrittenWithoutThePlayersSettingsKey) {
  Show();
  // The box is ticked so that there is a setting to write; Apply still skips it and does not
  // create the key.
  h.C("CheckBox35").SetChecked(true);
  Apply();
  EXPECT_FALSE(h.KeyExists(Root::CurrentUser, kSettings));
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
}

TEST_F(MPPageTest, SkinLockWritesTheSkinsFileName) {
  // The name starts after the last backslash or the drive colon: "D:Classic.wmz" has no backslash
  // and gives "Classic.wmz". Without a current skin an empty name is written.
  struct Case {
    const char* current;  // nullptr = no CurrentSkin
    const char* written;
  } cases[] = {{"C:\\Program Files\\Windows Media Player\\Skins\\Revert.wmz", "Revert.wmz"},
               {"D:Classic.wmz", "Classic.wmz"},
               {"plain.wmz", "plain.wmz"},
               {nullptr, ""}};
  for (const auto& c : cases) {
    FormHarness fresh;
    if (c.current) fresh.SetSz(Root::CurrentUser, kSkins, "CurrentSkin", c.current);
    fresh.form.ShowPage(9);
    fresh.C("MPCheckList").SetItemChecked(kLockSkin, true);
    fresh.C("BitBtn5").Click();
    EXPECT_EQ(fresh.GetDword(Root::CurrentUser, kPolicy, "SetAndLockSkin"), 1u);
    EXPECT_EQ(fresh.GetSz(Root::CurrentUser, kPolicy, "DefaultSkin"), c.written) << (c.current ? c.current : "none");
  }
}

TEST_F(MPPageTest, UnlockedSkinLeavesDefaultSkinAlone) {
  // The current skin differs from the stored default, so an unwanted write would turn "Old.wmz"
  // into "New.wmz".
  h.SetSz(Root::CurrentUser, kSkins, "CurrentSkin", "C:\\Skins\\New.wmz");
  h.SetSz(Root::CurrentUser, kPolicy, "DefaultSkin", "Old.wmz");
  h.SetDword(Root::CurrentUser, kPolicy, "SetAndLockSkin", 1);
  Show();
  EXPECT_TRUE(h.C("MPCheckList").Items()[kLockSkin].checked);
  // Unticking writes the flag as 0 and leaves the name beside it.
  LockSkin(false);
  Apply();
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kPolicy, "SetAndLockSkin"), 0u);
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kPolicy, "DefaultSkin"), "Old.wmz");
}

TEST_F(MPPageTest, DefaultsThenApply) {
  h.SetSz(Root::CurrentUser, kPolicy, "TitleBar", "Tuned");
  // This seed also creates the Settings key; without it Apply would not write the "no" checked
  // below.
  h.SetSz(Root::CurrentUser, kSettings, "EnableDVDUI", "yes");
  h.SetSz(Root::LocalMachine, kUpgrade, "AskMeAgain", "no");
  h.SetDword(Root::CurrentUser, kPolicy, "NoRadioBar", 1);
  Show();
  EXPECT_EQ(h.C("edit8").Text(), "Tuned");
  // Item 0 is NoRadioBar, seeded with 1 above.
  EXPECT_TRUE(h.C("MPCheckList").Items()[0].checked);
  // Ticks an item by hand, so Defaults has to clear a choice of the user as well as a loaded one.
  h.C("MPCheckList").SetItemIndex(2);
  h.C("MPCheckList").KeyDown("Space");  // the shared key handler
  EXPECT_TRUE(h.C("MPCheckList").Items()[2].checked);
  Defaults();
  Apply();
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kPolicy, "TitleBar"), "");
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kSettings, "EnableDVDUI"), "no");
  // The unticked box is stored as "yes" because its sense is reversed.
  EXPECT_EQ(h.GetSz(Root::LocalMachine, kUpgrade, "AskMeAgain"), "yes");
  for (std::string_view name : pages::MPRestrictionNames)
    EXPECT_EQ(h.GetDword(Root::CurrentUser, kPolicy, name), 0u) << name;
}

}  // namespace
}  // namespace veltrix::testing
