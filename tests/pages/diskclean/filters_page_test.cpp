/*
 * Exercises the page that edits the disk cleaner's file masks, from its built-in rows through
 * loading, saving, editing and joining the enabled masks. Rows live in the list control and reach
 * the registry only through SaveUserFilters, as numbered values T0Ext, T0Desc, T0Check and so on.
 * A separate key holds the defaults captured when the page is first shown, which the Defaults
 * command brings back. Tests either fill the registry with StoreRow and load it, or change the
 * control and save it.
 */
#include "pages/diskclean/filters_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "pages/diskclean/filter_list.h"

namespace veltrix::testing {
namespace {

using registry::Root;
constexpr const char* kFilters = "\\Software\\Tamsin Orlef\\Veltrix\\Filters";
constexpr const char* kDefaults = "\\Software\\Tamsin Orlef\\Veltrix\\Default Filters";

struct FiltersTest : ::testing::Test {
  FormHarness h;
  // Refers into the form owned by h, so h has to be declared, and thereby constructed, before it.
  pages::DiskCleanFiltersPage& page =
      dynamic_cast<pages::DiskCleanFiltersPage&>(*h.form.PageOf(pages::PageIds::DiskCleanFilters));
  ui::Control& list = page.DListView2;

  // Writes one row as loading expects it. A null mask or description, or a negative check, leaves
  // that value out, which lets a test store incomplete rows.
  void StoreRow(const char* key, int n, const char* mask, const char* desc, int check) {
    const std::string t = "T" + std::to_string(n);
    if (mask) h.SetSz(Root::CurrentUser, key, t + "Ext", mask);
    if (desc) h.SetSz(Root::CurrentUser, key, t + "Desc", desc);
    if (check >= 0) h.SetDword(Root::CurrentUser, key, t + "Check", static_cast<std::uint32_t>(check));
  }
};

TEST_F(FiltersTest, StartsWithTheBuiltInSetAndStoresItValueByValue) {
  ASSERT_EQ(list.Items().size(), 33u);
  EXPECT_EQ(list.Items()[0], pages::diskclean::FilterRow("*.~*", "Temporary Files"));
  EXPECT_EQ(list.Items()[32], pages::diskclean::FilterRow("*.$$$", "MS-DOS Temporary Files"));
  // Besides giving T1Check a 0 to store, this changes the list, and a list left as it was loaded
  // is not stored.
  list.SetItemChecked(1, false);
  page.SaveUserFilters();
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kFilters, "T0Ext"), "*.~*");
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kFilters, "T17Desc"), "TWAIN Temporary file");
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kFilters, "T0Check"), 1u);
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kFilters, "T1Check"), 0u);
  // The 33 rows are numbered from T0 to T32, so T33Ext would be one too many.
  EXPECT_FALSE(h.Get(Root::CurrentUser, kFilters, "T33Ext"));

  // Saved again smaller: the key is rewritten whole, no stale rows remain.
  list.SetItems({pages::diskclean::FilterRow("*.x", "")});
  page.SaveUserFilters();
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kFilters, "T0Ext"), "*.x");
  EXPECT_FALSE(h.Get(Root::CurrentUser, kFilters, "T1Ext"));
}

// Row 5 is missing, so reading ends after five rows even though row 6 is stored. Row 2 has only a
// mask and comes back with an empty description and unchecked.
TEST_F(FiltersTest, LoadingStopsAtTheFirstMissingRowAndFillsGaps) {
  for (int n = 0; n <= 4; ++n) {
    const bool bare = n == 2;  // no description, no check value
    StoreRow(kFilters, n, ("*.m" + std::to_string(n)).c_str(), bare ? nullptr : "d", bare ? -1 : 1);
  }
  StoreRow(kFilters, 6, "*.m6", "d", 1);  // after the gap: ignored
  page.LoadUserFilters();
  ASSERT_EQ(list.Items().size(), 5u);
  EXPECT_EQ(list.Items()[2], pages::diskclean::FilterRow("*.m2", "", false));
  EXPECT_EQ(list.Items()[4].caption, "*.m4");
}

// At exit the list is stored only when the user changed it since start: a
// list another copy of Veltrix stored meanwhile stays otherwise.
TEST_F(FiltersTest, AListLeftAsRestoredIsNotStoredOverAnotherCopysList) {
  StoreRow(kFilters, 0, "*.a", "mine", 1);
  page.LoadUserFilters();
  // Writes to the registry behind the page's back, as another running copy would, while the
  // control still holds "*.a".
  StoreRow(kFilters, 0, "*.b", "theirs", 1);
  page.SaveUserFilters();
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kFilters, "T0Ext"), "*.b");
  // Once the user has changed something, the save writes this page's whole list, so "*.a" replaces
  // the other copy's "*.b".
  list.SetItemChecked(0, false);
  page.SaveUserFilters();
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kFilters, "T0Ext"), "*.a");
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kFilters, "T0Check"), 0u);
}

TEST_F(FiltersTest, AnEmptyStoredListLeavesTheBuiltInSet) {
  list.ClearItems();
  page.SaveUserFilters();
  // An emptied list is still saved: the key is created although there is no row to put in it.
  EXPECT_TRUE(h.KeyExists(Root::CurrentUser, kFilters));
  FormHarness next;
  auto& again = dynamic_cast<pages::DiskCleanFiltersPage&>(*next.form.PageOf(pages::PageIds::DiskCleanFilters));
  again.LoadUserFilters();
  EXPECT_EQ(again.DListView2.Items().size(), 33u);
}

TEST_F(FiltersTest, FirstShowCapturesTheDefaultsWhichDefaultsBringsBack) {
  // Removed before the first show, so the captured defaults have 32 rows and start with "~*.*"
  // rather than "*.~*". This tells them apart from the built-in set.
  list.RemoveItems({0});
  h.form.ShowPage(pages::PageIds::DiskCleanFilters);
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kDefaults, "T0Ext"), "~*.*");
  // If showing the page again captured the defaults a second time, it would store this empty list
  // and Defaults would bring back nothing.
  list.ClearItems();
  h.form.ShowPage(pages::PageIds::DiskCleanGeneral);
  h.form.ShowPage(pages::PageIds::DiskCleanFilters);  // captured once only
  h.form.RunCommand(app::PageCommand::Defaults);
  EXPECT_EQ(list.Items().size(), 32u);
}

TEST_F(FiltersTest, AddEditAndDeleteAskAndActOnlyOnConfirmation) {
  h.form.ShowPage(pages::PageIds::DiskCleanFilters);
  // Add: the second prompt names the type just entered.
  h.dialogs.QueueAnswer(ui::MessageResult::Ok, "*.new");
  h.dialogs.QueueAnswer(ui::MessageResult::Ok, "New junk");
  page.DBitBtn1.Click();
  ASSERT_EQ(list.Items().size(), 34u);
  EXPECT_EQ(list.Items().back(), pages::diskclean::FilterRow("*.new", "New junk"));
  EXPECT_EQ(h.dialogs.inputs.back().prompt, "Enter description for:  *.new");
  // Cancelling the second box adds nothing.
  h.dialogs.QueueAnswer(ui::MessageResult::Ok, "*.no");
  // The mask was already confirmed, but the row is added only after both boxes are, so the count
  // stays at 34.
  h.dialogs.QueueAnswer(ui::MessageResult::Cancel);
  page.DBitBtn1.Click();
  EXPECT_EQ(list.Items().size(), 34u);

  // Edit and Delete without a selected row show nothing.
  const auto inputs = h.dialogs.inputs.size();
  page.DBitBtn2.Click();
  page.DBitBtn3.Click();
  EXPECT_EQ(h.dialogs.inputs.size(), inputs);
  EXPECT_TRUE(h.dialogs.messages.empty());

  // Selects the row added above, the last of 34. It is unchecked as well, to show that editing
  // replaces the texts and keeps the check state.
  list.SetItemIndex(33);
  list.SetItemChecked(33, false);
  h.dialogs.QueueAnswer(ui::MessageResult::Ok, "*.ed");
  h.dialogs.QueueAnswer(ui::MessageResult::Ok, "Edited");
  page.DBitBtn2.Click();
  EXPECT_EQ(list.Items()[33], pages::diskclean::FilterRow("*.ed", "Edited", false));
  // The description box opens with the old text, so the user can correct it instead of typing it
  // anew.
  EXPECT_EQ(h.dialogs.inputs.back().text, "New junk");

  h.dialogs.QueueAnswer(ui::MessageResult::No);
  page.DBitBtn3.Click();
  EXPECT_EQ(list.Items().size(), 34u);
  h.dialogs.QueueAnswer(ui::MessageResult::Yes);
  page.DBitBtn3.Click();
  EXPECT_EQ(list.Items().size(), 33u);
  EXPECT_EQ(h.LastMessage(), "Are you sure to delete selected item?");
  EXPECT_FALSE(h.KeyExists(Root::CurrentUser, kFilters));  // nothing written before the program ends
}

TEST_F(FiltersTest, EnabledMasksJoinCheckedNonEmptyRows) {
  // The row with an empty mask is skipped, so no empty piece appears between semicolons. A row
  // that holds two masks is passed on as it stands, and the unchecked "*.d" is left out.
  list.SetItems({pages::diskclean::FilterRow("*.a", ""), pages::diskclean::FilterRow("", ""),
                 pages::diskclean::FilterRow("*.b;*.c", "", true), pages::diskclean::FilterRow("*.d", "", false)});
  EXPECT_EQ(page.EnabledMasks(), "*.a;*.b;*.c");
}

}  // namespace
}  // namespace veltrix::testing
