/*
 * Covers a page of ten user policy flags, the menu delay and two machine settings. A load goes
 * through them in that order, and a bad value ends it with an error, leaving later controls as
 * they were. Apply also stops at the first refused write and keeps what it has written. It
 * compares the registry with what the page last loaded, so a change made by another program
 * survives unless the user changed the same control; in that case the user's value wins and a
 * notice names it.
 */
#include "pages/tweaks/misc_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"

namespace veltrix::testing {
namespace {

using registry::Root;

constexpr const char* kExplorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* kSystem = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr const char* kNetwork = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Network";
constexpr const char* kDesktop = "Control Panel\\Desktop";
constexpr const char* kCdrom = "SYSTEM\\CurrentControlSet\\Services\\Cdrom";
// Registry key names ignore letter case, so this spelling reaches the usual Winlogon key.
constexpr const char* kWinLogon = "software\\microsoft\\windows NT\\Currentversion\\WinLogon";

// Ties one check box to the number under CurrentUser that it stands for.
struct PolicyRow {
  const char* control;
  const char* key;
  const char* value;
};
// The tests walk this table, so a flag added to the page needs a row here to be covered by them.
constexpr PolicyRow kPolicies[] = {
    {"CheckBox11", kExplorer, "NoFileMenu"},          {"CheckBox12", kExplorer, "NoDrives"},
    {"CheckBox13", kExplorer, "NoTrayContextMenu"},   {"CheckBox14", kExplorer, "NoViewContextMenu"},
    {"CheckBox15", kSystem, "DisableRegistryTools"},  {"CheckBox16", kSystem, "DisableTaskMgr"},
    {"CheckBox17", kNetwork, "NoFileSharing"},        {"CheckBox18", kNetwork, "NoPrintSharing"},
    {"CheckBox19", kSystem, "NoDispCPL"},             {"CheckBox3", kExplorer, "NoLowDiskSpaceChecks"},
};

struct MiscPageTest : ::testing::Test {
  FormHarness h;
  // A missing delay is a load error that stops the load before the machine settings, so the tests
  // start with a valid one.
  void SetUp() override { h.SetSz(Root::CurrentUser, kDesktop, "MenuShowDelay", "400"); }
  void Show() { h.form.ShowPage(11); }
  void Refresh() { h.C("BitBtn10").Click(); }
  void Apply() { h.C("BitBtn5").Click(); }
  bool Checked(const char* name) { return h.C(name).Checked(); }
};

TEST_F(MiscPageTest, EachPolicyFlagLoadsFromItsOwnValueAndWritesBack) {
  Show();
  for (const auto& row : kPolicies) {
    // 4 stands for any number other than 0 and 1: it loads as ticked and is written back as 1.
    for (std::uint32_t stored : {0u, 1u, 4u}) {
      h.SetDword(Root::CurrentUser, row.key, row.value, stored);
      Refresh();
      // Both references point into the same array, so comparing addresses tells whether this is
      // the row under test; any other box has to be clear.
      for (const auto& other : kPolicies)
        EXPECT_EQ(Checked(other.control), &other == &row && stored != 0) << row.control << " " << other.control;
      Apply();
      EXPECT_EQ(h.GetDword(Root::CurrentUser, row.key, row.value), stored != 0 ? 1u : 0u) << row.control;
      // Back to 0, or this box would still be ticked in the next row's round.
      h.SetDword(Root::CurrentUser, row.key, row.value, 0);
    }
  }
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
}

TEST_F(MiscPageTest, MissingValuesLoadUncheckedAndApplyCreatesThemAsZero) {
  Show();
  for (const auto& row : kPolicies) EXPECT_FALSE(Checked(row.control)) << row.control;
  EXPECT_TRUE(Checked("CheckBox4"));   // no AutoRun: autorun is off
  EXPECT_FALSE(Checked("CheckBox5"));
  EXPECT_TRUE(h.KeyExists(Root::LocalMachine, kWinLogon));  // Load opens it with create
  Apply();
  for (const auto& row : kPolicies) EXPECT_EQ(h.GetDword(Root::CurrentUser, row.key, row.value), 0u) << row.control;
  // The ticked CheckBox4 means no autorun, so it is stored as 0 like the unticked flags.
  EXPECT_EQ(h.GetDword(Root::LocalMachine, kCdrom, "AutoRun"), 0u);
  EXPECT_EQ(h.GetSz(Root::LocalMachine, kWinLogon, "ShutdownWithoutLogon"), "0");
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kDesktop, "MenuShowDelay"), "400");
}

TEST_F(MiscPageTest, CdAutorunFlagIsInverted) {
  // The case without a value has to stay first, because the later ones store AutoRun and nothing
  // removes it.
  struct Case {
    std::optional<std::uint32_t> stored;
    bool checked;
  } cases[] = {{std::nullopt, true}, {0u, true}, {1u, false}, {0x95u, false}};
  Show();
  for (const auto& c : cases) {
    if (c.stored) h.SetDword(Root::LocalMachine, kCdrom, "AutoRun", *c.stored);
    Refresh();
    // 999 merely marks the absent value in a failure message.
    EXPECT_EQ(Checked("CheckBox4"), c.checked) << (c.stored ? *c.stored : 999);
  }
  for (bool box : {true, false}) {
    h.C("CheckBox4").SetChecked(box);
    Apply();
    EXPECT_EQ(h.GetDword(Root::LocalMachine, kCdrom, "AutoRun"), box ? 0u : 1u);
  }
}

// The value is compared as text, so "01" or a 1 with a space beside it does not count, although
// either could be read as the number 1.
TEST_F(MiscPageTest, WelcomeShutdownButtonNeedsExactlyOne) {
  struct Case {
    const char* stored;
    bool checked;
  } cases[] = {{"1", true}, {"0", false}, {"01", false}, {" 1", false}, {"1 ", false}, {"", false}};
  Show();
  for (const auto& c : cases) {
    h.SetSz(Root::LocalMachine, kWinLogon, "ShutdownWithoutLogon", c.stored);
    // Sets the box to the wrong state first, so the check passes only if the refresh really
    // changed it.
    h.C("CheckBox5").SetChecked(!c.checked);
    Refresh();
    EXPECT_EQ(Checked("CheckBox5"), c.checked) << '"' << c.stored << '"';
  }
  for (bool box : {true, false}) {
    h.C("CheckBox5").SetChecked(box);
    Apply();
    EXPECT_EQ(h.GetSz(Root::LocalMachine, kWinLogon, "ShutdownWithoutLogon"), box ? "1" : "0");
  }
}

TEST_F(MiscPageTest, MenuDelayIsParsedClampedAndWrittenAsDecimal) {
  // A dollar sign or 0x introduces hexadecimal: "$64" is 6 * 16 + 4 = 100. Leading spaces are
  // accepted, and results outside 0 to 5000 move to the nearer limit.
  struct Case {
    const char* stored;
    int loaded;
    const char* written;
  } cases[] = {{"400", 400, "400"},   {"8000", 5000, "5000"}, {"-20", 0, "0"},
               {"  250", 250, "250"}, {"$64", 100, "100"},    {"0x0A", 10, "10"}};
  Show();
  for (const auto& c : cases) {
    h.SetSz(Root::CurrentUser, kDesktop, "MenuShowDelay", c.stored);
    Refresh();
    EXPECT_EQ(h.C("SpinEdit1").Value(), c.loaded) << c.stored;
    // The user has not touched the box, yet the limited value is written in plain decimal: "8000"
    // becomes "5000" and "0x0A" becomes "10".
    Apply();
    EXPECT_EQ(h.GetSz(Root::CurrentUser, kDesktop, "MenuShowDelay"), c.written) << c.stored;
  }
}

TEST_F(MiscPageTest, BadMenuDelayStopsTheLoadBeforeTheMachineSettings) {
  Show();
  // Both boxes get the opposite of what a full load would give them: with neither value stored, it
  // would tick CheckBox4 and clear CheckBox5. If they keep their state, those steps did not run.
  h.C("CheckBox4").SetChecked(false);
  h.C("CheckBox5").SetChecked(true);
  h.SetDword(Root::CurrentUser, kExplorer, "NoFileMenu", 1);
  // Empty text, trailing letters, a space between digits and a word are each refused, whereas
  // leading spaces are fine.
  for (std::string stored : {"", "12a", "4 00", "fast"}) {
    h.SetSz(Root::CurrentUser, kDesktop, "MenuShowDelay", stored);
    Refresh();
    EXPECT_EQ(h.LastMessage(), "'" + stored + "' is not a valid integer value");
    EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Error);
    EXPECT_TRUE(Checked("CheckBox11"));  // the flags before it were loaded
    EXPECT_FALSE(Checked("CheckBox4"));  // the steps after it did not run
    EXPECT_TRUE(Checked("CheckBox5"));
  }
  // A harness without the seeded delay: a missing value gives the same message as an empty one.
  FormHarness missing;
  missing.form.ShowPage(11);
  EXPECT_EQ(missing.LastMessage(), "'' is not a valid integer value");
}

TEST_F(MiscPageTest, ValueOfTheWrongTypeIsReported) {
  h.SetSz(Root::CurrentUser, kExplorer, "NoDrives", "1");
  Show();
  EXPECT_EQ(h.LastMessage(), "Invalid data type for 'NoDrives'");
  // With NoDrives a number again, the load gets past the flags and reaches the delay, now stored
  // as a number where text is expected.
  h.SetDword(Root::CurrentUser, kExplorer, "NoDrives", 0);
  h.SetDword(Root::CurrentUser, kDesktop, "MenuShowDelay", 400);
  Refresh();
  EXPECT_EQ(h.LastMessage(), "Invalid data type for 'MenuShowDelay'");
}

TEST_F(MiscPageTest, WithoutWriteAccessToTheMachineItsStepsAreSkippedSilently) {
  h.SetDword(Root::LocalMachine, kCdrom, "AutoRun", 1);
  h.SetSz(Root::LocalMachine, kWinLogon, "ShutdownWithoutLogon", "1");
  // Locked after seeding, since the two values above have to be stored first.
  h.backend.SetReadOnly(Root::LocalMachine, "");
  Show();
  // The stored values are not what the boxes show: AutoRun 1 would clear CheckBox4 and "1" would
  // tick CheckBox5. Instead they look as they do when the values are missing.
  EXPECT_TRUE(Checked("CheckBox4"));
  EXPECT_FALSE(Checked("CheckBox5"));
  h.C("CheckBox11").SetChecked(true);
  Apply();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  // The single message is the success of Apply, so neither the load nor the skipped writes
  // reported anything.
  EXPECT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kExplorer, "NoFileMenu"), 1u);
  EXPECT_EQ(h.GetDword(Root::LocalMachine, kCdrom, "AutoRun"), 1u);
  EXPECT_EQ(h.GetSz(Root::LocalMachine, kWinLogon, "ShutdownWithoutLogon"), "1");
}

TEST_F(MiscPageTest, ApplyNeverCreatesTheDesktopKey) {
  // The fixture's own harness already has the Desktop key through the seeded delay, so this test
  // needs an unseeded one.
  FormHarness fresh;
  fresh.form.ShowPage(11);  // reports the missing delay, then the page is shown
  fresh.C("BitBtn5").Click();
  EXPECT_EQ(fresh.LastMessage(), "Changes applied successfully.");
  EXPECT_FALSE(fresh.KeyExists(Root::CurrentUser, kDesktop));
  // The policy keys are treated differently: they are created when missing.
  EXPECT_EQ(fresh.GetDword(Root::CurrentUser, kExplorer, "NoFileMenu"), 0u);
}

TEST_F(MiscPageTest, DefaultsSetControlsOnlyAndApplyWritesThem) {
  // The machine and delay values below also start away from their defaults, so each control has
  // something to change.
  for (const auto& row : kPolicies) h.SetDword(Root::CurrentUser, row.key, row.value, 1);
  h.SetDword(Root::LocalMachine, kCdrom, "AutoRun", 0);
  h.SetSz(Root::LocalMachine, kWinLogon, "ShutdownWithoutLogon", "1");
  h.SetSz(Root::CurrentUser, kDesktop, "MenuShowDelay", "900");
  Show();
  h.C("BitBtn9").Click();
  for (const auto& row : kPolicies) {
    EXPECT_FALSE(Checked(row.control));
    EXPECT_EQ(h.GetDword(Root::CurrentUser, row.key, row.value), 1u);  // nothing written yet
  }
  // The default is unticked, which allows autorun and is stored as 1; a missing value, by
  // contrast, loads as ticked.
  EXPECT_FALSE(Checked("CheckBox4"));
  EXPECT_FALSE(Checked("CheckBox5"));
  EXPECT_EQ(h.C("SpinEdit1").Value(), 400);
  Apply();
  for (const auto& row : kPolicies) EXPECT_EQ(h.GetDword(Root::CurrentUser, row.key, row.value), 0u);
  EXPECT_EQ(h.GetDword(Root::LocalMachine, kCdrom, "AutoRun"), 1u);
  EXPECT_EQ(h.GetSz(Root::LocalMachine, kWinLogon, "ShutdownWithoutLogon"), "0");
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kDesktop, "MenuShowDelay"), "400");
}

TEST_F(MiscPageTest, RefusedWriteKeepsWhatWasWrittenBefore) {
  Show();
  h.C("CheckBox11").SetChecked(true);
  // Refuses writes to the Network key alone, which Apply reaches after the Explorer and System
  // values checked below.
  h.backend.RefuseWrites(Root::CurrentUser, kNetwork);
  Apply();
  EXPECT_EQ(h.LastMessage(), "Registry write error: Failed to set data for 'NoFileSharing'");
  // What was written before the failure is not rolled back.
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kExplorer, "NoFileMenu"), 1u);
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kSystem, "DisableTaskMgr"), 0u);
  EXPECT_FALSE(h.Get(Root::LocalMachine, kCdrom, "AutoRun"));  // the rest of the case was skipped
}

// Another program changes the policies while the page is shown: Apply keeps
// its changes where the user left the boxes as they were shown, and where
// the user changed a box too, the user's choice wins and the notice says so.
TEST_F(MiscPageTest, ApplyKeepsChangesMadeOutsideSinceThePageWasShown) {
  // Stored before the page is shown, so a ticked NoDrives is part of what the page remembers.
  h.SetDword(Root::CurrentUser, kExplorer, "NoDrives", 1);
  std::vector<std::string> notices;
  h.form.OnNotice = [&](const std::string& text) { notices.push_back(text); };
  Show();
  // These writes follow Show on purpose: they play the other program, and the page does not know
  // of them until Apply.
  h.SetDword(Root::CurrentUser, kExplorer, "NoFileMenu", 1);       // a box left unchecked
  h.SetDword(Root::CurrentUser, kExplorer, "NoDrives", 0x3ffffff);  // a box the user unchecks
  h.SetSz(Root::CurrentUser, kDesktop, "MenuShowDelay", "100");
  h.C("CheckBox16").SetChecked(true);
  h.C("CheckBox12").SetChecked(false);
  Apply();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  // Shown as 0, now 1, and the box was not touched: the outside value stays.
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kExplorer, "NoFileMenu"), 1u);
  // The user alone changed this one, so it is written without being named in the notice.
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kSystem, "DisableTaskMgr"), 1u);
  // Shown as 1, changed outside and unticked by the user: the user's 0 replaces the outside value,
  // and the notice names it.
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kExplorer, "NoDrives"), 0u);
  // The delay follows the same rule as the flags: shown as 400, changed outside to 100 and left
  // alone by the user.
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kDesktop, "MenuShowDelay"), "100");
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kNetwork, "NoFileSharing"), 0u) << "untouched boxes are still written";
  // The test has to stop here if there is no notice, as the next check reads the first one.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0],
            "These values had been changed outside Veltrix since the page was shown; your changes replaced them: "
            "NoDrives.");

  // Showing the page again starts afresh: what it shows now is the base.
  Refresh();
  EXPECT_TRUE(Checked("CheckBox11"));
  // The refresh made 1 the remembered value, so the ticked box is unchanged and the outside 0
  // stays. Measured against the first load, which showed 0, the tick would look like the user's
  // change and 1 would be written.
  h.SetDword(Root::CurrentUser, kExplorer, "NoFileMenu", 0);
  Apply();
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kExplorer, "NoFileMenu"), 0u);
  // Defaults is the user's change like any other.
  Refresh();
  // The refresh saw 1, and 5 would show as ticked just the same, yet it counts as an outside
  // change: the stored numbers are compared, not the ticks.
  h.SetDword(Root::CurrentUser, kSystem, "DisableTaskMgr", 5);
  h.C("BitBtn9").Click();
  Apply();
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kSystem, "DisableTaskMgr"), 0u);
  EXPECT_EQ(notices.back(),
            "These values had been changed outside Veltrix since the page was shown; your changes replaced them: "
            "DisableTaskMgr.");
}

// Never shows the page, so these are the form's own starting values; the 500 here is neither the
// seeded delay nor the default of 400.
TEST_F(MiscPageTest, InitialStateBeforeTheFirstLoad) {
  EXPECT_EQ(h.C("SpinEdit1").Value(), 500);
  EXPECT_EQ(h.C("SpinEdit1").Max(), 5000);
  EXPECT_EQ(h.C("CheckBox19").Caption(), "Disable \"Display Settings\" icon");
  // Without an AutoRun value a load would tick this box, so the clear state shows that none has
  // run.
  EXPECT_FALSE(Checked("CheckBox4"));
}

}  // namespace
}  // namespace veltrix::testing
