/*
 * Ties a check list of 14 restrictions and a handful of text boxes to their registry values. Show
 * and Refresh load the values into the controls, and Apply writes each item as 1 or 0 and the
 * texts as strings. The version label is just displayed. Tests seed values before loading and read
 * the registry again after Apply.
 */
#include "pages/tweaks/ie_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"

namespace veltrix::testing {
namespace {

using registry::Root;

// Used under two roots: the version comes from LocalMachine, the download directory from
// CurrentUser.
constexpr const char* kIE = "software\\microsoft\\Internet Explorer";
constexpr const char* kMain = "software\\microsoft\\Internet Explorer\\Main";
constexpr const char* kToolbar = "software\\microsoft\\Internet Explorer\\Toolbar";
constexpr const char* kRestrictions = "Software\\Policies\\Microsoft\\Internet Explorer\\Restrictions";

struct IEPageTest : ::testing::Test {
  FormHarness h;
  void Show() { h.form.ShowPage(8); }
  void Refresh() { h.C("BitBtn10").Click(); }
  void Apply() { h.C("BitBtn5").Click(); }
  void Defaults() { h.C("BitBtn9").Click(); }
  // The index has to lie within the list, 0 to 13, as the subscript is not checked here.
  bool Item(int i) { return h.C("IECheckList").Items()[static_cast<std::size_t>(i)].checked; }
};

TEST_F(IEPageTest, ItemsStandForTheirRestrictionValues) {
  // The first item, the last and two in between, which would reveal a list of names shifted
  // against the captions.
  struct Row {
    int index;
    const char* caption;
    const char* value;
  } rows[] = {{0, "Always prompt when download", "AlwaysPromptWhenDownload"},
              {4, "Disable Download Directory selection", "NoSelectDownloadDir"},
              {9, "Hide File|SaveAs... command", "NoBrowserSaveAs"},
              {13, "Hide View|Source command", "NoViewSource"}};
  Show();
  // Stops the test unless there are 14 items, because the loops below index up to 13.
  ASSERT_EQ(h.C("IECheckList").Items().size(), 14u);
  for (const auto& row : rows) {
    EXPECT_EQ(h.C("IECheckList").Items()[static_cast<std::size_t>(row.index)].caption, row.caption);
    // Any number but 0 loads as checked; the 7 is replaced by 1 when the page is applied.
    h.SetDword(Root::CurrentUser, kRestrictions, row.value, 7);
    Refresh();
    // Looks at the whole list, so a value that ticks a second item fails too.
    for (int i = 0; i < 14; ++i) EXPECT_EQ(Item(i), i == row.index) << row.value << " item " << i;
    Apply();
    EXPECT_EQ(h.GetDword(Root::CurrentUser, kRestrictions, row.value), 1u) << row.value;
    // Cleared for the next round, whose refresh must find a single item set.
    h.SetDword(Root::CurrentUser, kRestrictions, row.value, 0);
  }
}

TEST_F(IEPageTest, FreshMachineCreatesTheKeyAndAppliesAllZeros) {
  Show();
  // Showing the page is enough to create the key; Apply has not run yet.
  EXPECT_TRUE(h.KeyExists(Root::CurrentUser, kRestrictions));
  for (int i = 0; i < 14; ++i) EXPECT_FALSE(Item(i));
  Apply();
  for (std::string_view name : pages::IERestrictionNames)
    EXPECT_EQ(h.GetDword(Root::CurrentUser, kRestrictions, name), 0u) << name;
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
}

TEST_F(IEPageTest, TextsLoadAndDefaultsApplyEmptyTextsAndTheRootFolder) {
  h.SetSz(Root::LocalMachine, kIE, "Version", "6.0.2900.5512");
  h.SetSz(Root::CurrentUser, kMain, "Window Title", "Browser");
  h.SetSz(Root::CurrentUser, kToolbar, "SmallBitmap", "C:\\logo.bmp");
  h.SetSz(Root::CurrentUser, kToolbar, "BackBitmap", "C:\\back.bmp");
  h.SetSz(Root::CurrentUser, kIE, "Download Directory", "D:\\Downloads");
  h.SetDword(Root::CurrentUser, kRestrictions, "NoPrinting", 1);
  Show();
  EXPECT_EQ(h.C("Label26").Caption(), "IE Version: 6.0.2900.5512");
  EXPECT_EQ(h.C("Edit7").Text(), "Browser");
  EXPECT_EQ(h.C("ledit12").Text(), "C:\\logo.bmp");
  EXPECT_EQ(h.C("ledit13").Text(), "C:\\back.bmp");
  EXPECT_EQ(h.C("ledit19").Text(), "D:\\Downloads");

  Defaults();
  Apply();
  // Apply stores an empty string and does not remove the value: a missing one would compare as
  // nullopt, not as "".
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kMain, "Window Title"), "");
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kToolbar, "SmallBitmap"), "");
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kToolbar, "BackBitmap"), "");
  // The download directory is the exception among the texts: its default is the root folder.
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kIE, "Download Directory"), "C:\\");
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kRestrictions, "NoPrinting"), 0u);
}

TEST_F(IEPageTest, VersionLabelWithoutAVersion) {
  Show();
  // The prefix keeps its trailing space when there is nothing to put after it.
  EXPECT_EQ(h.C("Label26").Caption(), "IE Version: ");
}

TEST_F(IEPageTest, SpaceTogglesTheCurrentItemOnly) {
  Show();
  auto& list = h.C("IECheckList");
  list.KeyDown("Space");  // no current item
  for (int i = 0; i < 14; ++i) EXPECT_FALSE(Item(i));
  // Selecting an item does not tick it; the key press on the next line does.
  list.SetItemIndex(3);
  list.KeyDown("Space");
  EXPECT_TRUE(Item(3));
  // Enter must leave the tick alone, or the second Space would not clear it.
  list.KeyDown("Enter");
  EXPECT_TRUE(Item(3));
  list.KeyDown("Space");
  EXPECT_FALSE(Item(3));
}

TEST_F(IEPageTest, ARestrictionOfAnotherTypeIsAReadErrorAfterTheItemsBeforeIt) {
  h.SetDword(Root::CurrentUser, kRestrictions, "AlwaysPromptWhenDownload", 1);
  // The restriction is stored as text although the page reads numbers, so the load fails there;
  // item 0 was loaded before that and keeps its tick.
  h.SetSz(Root::CurrentUser, kRestrictions, "NoFavorites", "1");
  Show();
  EXPECT_TRUE(Item(0));
  // back() on an empty list is undefined, so the test has to stop here if no message came.
  ASSERT_FALSE(h.dialogs.messages.empty());
  EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Error);
}

}  // namespace
}  // namespace veltrix::testing
