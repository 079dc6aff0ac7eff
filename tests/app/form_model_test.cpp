/*
 * Checks the form model from outside: which commands a page enables, how menus, buttons and keys
 * lead to pages and commands, and what the user is told afterwards. Each test builds its own
 * harness, seeds the registry where the page needs it, shows a page and clicks controls by name.
 * The outcome is read from the current page id, the state of the controls and the list of
 * messages.
 */
#include "app/form_model.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "app/navigation.h"

namespace veltrix::testing {
namespace {

using pages::PageId;
using registry::Root;
using ui::MessageKind;

// A page id with the expected state of its Defaults, Refresh and Apply commands.
struct CommandRow {
  PageId id;
  bool defaults, refresh, apply;
};

class FormCommands : public ::testing::TestWithParam<CommandRow> {};

TEST_P(FormCommands, ShowingAPageLeavesItsCommandsEnabled) {
  FormHarness h;
  // Start from another state so every flag must be set by the show.
  h.form.ShowPage(GetParam().id == 15 ? 11 : 15);
  // Page 15 switches all three commands off and page 11 switches them on. Coming from 15, an
  // enabled command cannot be a leftover, and page 15 itself is entered from 11 so that its
  // disabled ones cannot be either.
  h.form.ShowPage(GetParam().id);
  const auto& row = GetParam();
  EXPECT_EQ(h.form.CurrentPageId(), row.id);
  // Every command has two controls, and both must agree with the row.
  for (auto [button, item, on] : {std::tuple{"BitBtn9", "Defaults1", row.defaults},
                                  std::tuple{"BitBtn10", "Refresh1", row.refresh},
                                  std::tuple{"BitBtn5", "Apply1", row.apply}}) {
    EXPECT_EQ(h.C(button).Enabled(), on) << button;
    EXPECT_EQ(h.C(item).Enabled(), on) << item;
  }
}

// The id becomes part of the test name, for example Page12, so an id may appear in just one row.
INSTANTIATE_TEST_SUITE_P(PerPageId, FormCommands,
                         ::testing::Values(CommandRow{1, true, true, true}, CommandRow{5, true, true, true},
                                           CommandRow{11, true, true, true}, CommandRow{12, false, true, true},
                                           CommandRow{13, false, true, true}, CommandRow{14, false, true, false},
                                           CommandRow{15, false, false, false}, CommandRow{16, false, true, true},
                                           CommandRow{17, false, true, false}, CommandRow{19, true, true, true},
                                           CommandRow{20, false, false, false}, CommandRow{21, false, true, false},
                                           CommandRow{22, true, false, false}, CommandRow{23, true, false, false}),
                         [](const auto& row) { return "Page" + std::to_string(row.param.id); });

TEST(FormModel, CommandsAreEnabledBeforeTheFirstPageAndCurrentPageIsZero) {
  FormHarness h;
  // Zero stands for no page shown yet, matched by the tab index of -1.
  EXPECT_EQ(h.form.CurrentPageId(), 0);
  EXPECT_TRUE(h.C("BitBtn5").Enabled());
  EXPECT_EQ(h.C("pc1").ItemIndex(), -1);
}

TEST(FormModel, DisabledCommandKeysDoNothing) {
  FormHarness h;
  h.SetSz(Root::CurrentUser, "Control Panel\\Desktop", "MenuShowDelay", "400");
  h.form.ShowPage(14);  // Cleanup Center: Refresh only
  // The form claims its command keys even when the command is disabled, so true does not mean that
  // something ran. The empty message list below proves that nothing did, and Enter is not claimed.
  EXPECT_TRUE(h.form.PreviewKey("F2"));
  EXPECT_TRUE(h.form.PreviewKey("F4"));
  h.C("BitBtn5").Click();
  EXPECT_TRUE(h.dialogs.messages.empty());
  EXPECT_FALSE(h.form.PreviewKey("Enter"));
  h.form.ShowPage(11);
  h.form.PreviewKey("F2");
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
}

TEST(FormModel, EveryNavigationItemShowsItsTarget) {
  for (const auto& item : app::NavigationItems()) {
    for (auto name : {item.menu_item, item.bar_item}) {
      // A fresh harness for every click, so a page left over from the previous one cannot satisfy
      // the check.
      FormHarness h;
      h.C(name).Click();
      EXPECT_EQ(h.form.CurrentPageId(), item.target) << name;
    }
  }
  FormHarness h;
  h.C("About2").Click();
  EXPECT_EQ(h.form.CurrentPageId(), 15);
}

TEST(FormModel, DiskCleanupShowsItsVisibleSubPage) {
  FormHarness h;
  h.C("DPageControl1").SetItemIndex(1);  // "&Paths" is the visible tab
  EXPECT_EQ(h.form.CurrentPageId(), 0);  // not in view: its handler does not run
  // Opening Disk Cleanup goes to the tab chosen earlier: index 1 is page 21, as index 2 below is
  // page 22.
  h.C("DiskCleanup1").Click();
  EXPECT_EQ(h.form.CurrentPageId(), 21);
  EXPECT_FALSE(h.C("BitBtn9").Enabled());
  EXPECT_TRUE(h.C("BitBtn10").Enabled());
  h.C("DPageControl1").SetItemIndex(2);  // the user picks "&Filters"
  EXPECT_EQ(h.form.CurrentPageId(), 22);
  h.form.ShowPage(23);
  EXPECT_EQ(h.form.CurrentPageId(), 23);
  h.form.ShowPage(11);
  // An explicit page id wins over the sub-page shown last, which was 23.
  h.form.ShowPage(20);
  EXPECT_EQ(h.form.CurrentPageId(), 20);
  EXPECT_TRUE(h.C("TabSheet3").Visible());
  EXPECT_FALSE(h.C("TabSheet10").Visible());
}

TEST(FormModel, ApplyEndsInOneOfTwoMessages) {
  FormHarness h;
  h.SetSz(Root::CurrentUser, "Control Panel\\Desktop", "MenuShowDelay", "400");
  h.form.ShowPage(11);
  h.C("BitBtn5").Click();
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text, "Changes applied successfully.");
  EXPECT_EQ(h.dialogs.messages[0].kind, MessageKind::Information);

  // No setting was edited after the first Apply, yet the refusal is met, so Apply writes the
  // page's values again even when they are equal.
  h.backend.RefuseWrites(Root::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System");
  h.C("Apply1").Click();
  ASSERT_EQ(h.dialogs.messages.size(), 2u);
  EXPECT_EQ(h.dialogs.messages[1].text, "Registry write error: Failed to set data for 'DisableRegistryTools'");
  EXPECT_EQ(h.dialogs.messages[1].kind, MessageKind::Error);
  EXPECT_EQ(h.dialogs.messages[1].buttons, ui::MessageButtons::Ok);
  // The failed write must not leave its key open in the session.
  EXPECT_FALSE(h.reg.HasOpenKey());
}

// The command is run directly instead of through a button; a page with nothing to apply must not
// end in an error or in silence.
TEST(FormModel, ApplyOnAPageWithoutACaseStillReportsSuccess) {
  FormHarness h;
  h.form.ShowPage(1);
  h.form.RunCommand(app::PageCommand::Apply);
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
}

TEST(FormModel, ErrorsEscapingLoadBecomeAnErrorMessageAndTheProgramCarriesOn) {
  FormHarness h;
  // The page reads this text as an integer, so loading it throws.
  h.SetSz(Root::CurrentUser, "Control Panel\\Desktop", "MenuShowDelay", "fast");
  h.C("Miscellaneous1").Click();
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.dialogs.messages[0].text, "'fast' is not a valid integer value");
  EXPECT_EQ(h.dialogs.messages[0].kind, MessageKind::Error);
  // The page is current although its load failed.
  EXPECT_EQ(h.form.CurrentPageId(), 11);
  h.C("BitBtn9").Click();  // the next event runs normally
  // 400 comes from the Defaults command, since the registry still holds text that is no number.
  EXPECT_EQ(h.C("SpinEdit1").Value(), 400);
}

TEST(FormModel, RefreshEmptiesTheListsItsPagesRebuild) {
  FormHarness h;
  const std::string uninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
  h.SetSz(registry::Root::LocalMachine, uninstall + "A", "DisplayName", "A");
  h.form.ShowPage(12);
  h.SetSz(registry::Root::LocalMachine, uninstall + "B", "DisplayName", "B");
  ui::Control& list = h.C("ListBox2");
  h.form.ShowPage(13);
  // Refresh on page 13 must not empty the list of page 12.
  h.C("BitBtn10").Click();
  h.form.ShowPage(12);
  // B is in the registry by now, but showing the page again does not reread it; the Refresh that
  // follows does.
  EXPECT_EQ(list.Items().size(), 1u);
  h.C("BitBtn10").Click();
  EXPECT_EQ(list.Items().size(), 2u);
}

TEST(FormModel, CloseAndHelpReachTheFrontEnd) {
  FormHarness h;
  int closes = 0;
  // The model only asks for the close, and the front end that sets this callback carries it out.
  h.form.OnCloseRequest = [&] { ++closes; };
  for (auto name : {"BitBtn8", "Exit1", "CloseVeltrix1"}) h.C(name).Click();
  EXPECT_EQ(closes, 3);
}

}  // namespace
}  // namespace veltrix::testing
