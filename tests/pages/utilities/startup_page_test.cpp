/*
 * Drives the startup page through the whole form and checks what it lists and what it leaves in
 * the registry. A test seeds values through the harness, shows page 13 so that the page loads
 * them, edits rows through the list and its editors, presses Apply and reads the registry back.
 * Edits live in the list alone until Apply, and Refresh throws them away by loading again. Seeding
 * therefore has to come before Show or Refresh, and later steps address rows by the positions that
 * the load gave them.
 */
#include "pages/utilities/startup_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"

namespace veltrix::testing {
namespace {

using registry::RegValue;
using registry::Root;
namespace ValueType = registry::ValueType;

constexpr const char* kRun = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kRunOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce";
constexpr const char* kRunServicesOnce = "Software\\Microsoft\\Windows\\CurrentVersion\\RunServicesOnce";
// The 32-bit view's keys as the native view reaches them.
constexpr const char* kWow32Run = "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const char* kWow32RunOnce = "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\RunOnce";

// Seeding and expecting through the same helper makes a comparison cover the value's type as well
// as its encoded text, which a comparison of strings alone would miss.
RegValue Text(std::uint32_t type, std::string_view text) { return RegValue{type, registry::EncodeRegString(text)}; }

// GoogleTest builds a new fixture for each test, so registry contents and page state do not carry
// over from one to the next.
struct StartupPageTest : ::testing::Test {
  FormHarness h;
  ui::Control& List() { return h.C("ListView3"); }
  void Show() { h.form.ShowPage(13); }
  void Refresh() { h.C("BitBtn10").Click(); }
  void Apply() { h.C("BitBtn5").Click(); }
  // Puts the caption before the sub items, giving name, command and location, so one comparison
  // checks the contents and the order of the rows together.
  std::vector<std::vector<std::string>> Rows() {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : List().Items()) {
      std::vector<std::string> r{row.caption};
      r.insert(r.end(), row.sub_items.begin(), row.sub_items.end());
      out.push_back(r);
    }
    return out;
  }
  // A key that cannot be opened gives the same empty result as a key without values, so an empty
  // answer does not tell the two apart. Names come in the backend's order, which the tests compare
  // exactly.
  std::vector<std::string> ValueNames(Root root, const char* key) {
    auto k = h.backend.Open(root, key, registry::Access::Read);
    return k ? k->ValueNames() : std::vector<std::string>{};
  }
};

// The machine's values are seeded first, yet the user's rows must come first: order follows the
// location, not the time of writing. Within one key the values keep their own order, here B, the
// unnamed one, A, without sorting.
TEST_F(StartupPageTest, RowsFollowTheTenKeysInOrderAndTheEditorsFollowTheSelection) {
  h.SetSz(Root::LocalMachine, kRun, "Machine", "m.exe");
  h.SetSz(Root::LocalMachine, kRunServicesOnce, "Late", "late.exe");
  h.SetSz(Root::CurrentUser, kRunOnce, "Once", "once.exe");
  h.SetSz(Root::CurrentUser, kRun, "B", "b.exe");
  // An empty name addresses the key's default value, which must get a row like the others, with an
  // empty caption.
  h.SetSz(Root::CurrentUser, kRun, "", "default.exe");
  h.SetSz(Root::CurrentUser, kRun, "A", "a.exe");
  Show();
  EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{
                        {"B", "b.exe", "Current User - Run"},
                        {"", "default.exe", "Current User - Run"},
                        {"A", "a.exe", "Current User - Run"},
                        {"Once", "once.exe", "Current User - RunOnce"},
                        {"Machine", "m.exe", "All Users - Run"},
                        {"Late", "late.exe", "All Users - RunServicesOnce"},
                    }));
  for (const char* editor : {"Ledit16", "Ledit17", "ComboBox3", "BitBtn15"}) EXPECT_FALSE(h.C(editor).Enabled()) << editor;
  EXPECT_EQ(h.C("ComboBox3").ItemIndex(), -1);

  // Row 5 is the last one, from RunServicesOnce of the machine. Five keys for each root put the
  // user's at indexes 0 to 4 and the machine's at 5 to 9, so the location box must show 9.
  List().SetItemIndex(5);
  for (const char* editor : {"Ledit16", "Ledit17", "ComboBox3", "BitBtn15"}) EXPECT_TRUE(h.C(editor).Enabled()) << editor;
  EXPECT_EQ(h.C("Ledit16").Text(), "Late");
  EXPECT_EQ(h.C("Ledit17").Text(), "late.exe");
  EXPECT_EQ(h.C("ComboBox3").ItemIndex(), 9);

  List().SetItemIndex(-1);
  List().Click();  // a click beside the rows
  EXPECT_EQ(h.C("Ledit16").Text(), "");
  EXPECT_FALSE(h.C("Ledit16").Enabled());
}

// The type written depends on the command's text and not on the type it was stored with. A lone
// percent sign is enough: "50%.exe" goes from Sz to ExpandSz, while "C:\\x.exe" goes from ExpandSz
// to Sz.
TEST_F(StartupPageTest, ACommandWithAPercentReferenceIsWrittenAsAnExpandableString) {
  struct Case {
    const char* name;
    std::uint32_t stored_type;
    const char* command;
    std::uint32_t written_type;
  };
  const Case cases[] = {
      {"Expand", ValueType::ExpandSz, "%SystemRoot%\\x.exe", ValueType::ExpandSz},
      {"SzWithPercent", ValueType::Sz, "50%.exe", ValueType::ExpandSz},
      {"ExpandWithout", ValueType::ExpandSz, "C:\\x.exe", ValueType::Sz},
      {"Plain", ValueType::Sz, "C:\\y.exe", ValueType::Sz},
  };
  for (const auto& c : cases) h.Set(Root::CurrentUser, kRun, c.name, Text(c.stored_type, c.command));
  Show();
  // Row i belongs to cases[i] because one key's values are listed in the order they were seeded.
  // The command has to appear unexpanded, or Apply would write the expanded path over the
  // reference.
  for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(List().Items()[i].sub_items[0], cases[i].command);
  // No row was edited, so the changed types show that Apply writes untouched rows too.
  Apply();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  for (const auto& c : cases) EXPECT_EQ(h.Get(Root::CurrentUser, kRun, c.name), Text(c.written_type, c.command)) << c.name;
}

// Makes a similar set of edits twice, first dropped by Refresh and then applied. Rows 0 to 3 are
// the user's Run values and row 4 is the machine's "Gone".
TEST_F(StartupPageTest, RenameMoveDeleteAndAddReachTheRegistryOnlyAtApply) {
  h.SetSz(Root::CurrentUser, kRun, "Old", "old.exe");
  h.SetSz(Root::CurrentUser, kRun, "InPlace", "inplace.exe");
  h.SetSz(Root::CurrentUser, kRun, "Mover", "mover.exe");
  h.SetSz(Root::CurrentUser, kRun, "Gone", "gone.exe");
  h.SetSz(Root::LocalMachine, kRun, "Gone", "machine-gone.exe");  // the same name elsewhere stays
  Show();
  List().SetItemIndex(0);
  h.C("Ledit16").SetText("New");
  List().SetItemIndex(1);
  // Editing the caption inside the list must reach the name editor as well, since both change the
  // same row.
  List().EditItem(1, "Renamed");
  EXPECT_EQ(h.C("Ledit16").Text(), "Renamed");
  List().SetItemIndex(2);
  h.C("ComboBox3").SetItemIndex(6);  // All Users - RunOnce
  h.C("Ledit17").SetText("mover.exe /quiet");
  List().SetItemIndex(3);
  h.C("BitBtn15").Click();
  // A deletion leaves no row selected, so a second press cannot remove the neighbour that moved
  // up.
  EXPECT_EQ(List().ItemIndex(), -1);
  EXPECT_FALSE(h.C("BitBtn15").Enabled());
  // Four rows are left after the deletion, so the added one is the fifth: its texts carry the
  // number 5, its index is 4, and it starts in the first location.
  h.C("BitBtn14").Click();
  EXPECT_EQ(List().ItemIndex(), 4);
  EXPECT_EQ(Rows().back(), (std::vector<std::string>{"< item 5 >", "< Command 5 >", "Current User - Run"}));
  EXPECT_EQ(h.C("Ledit16").Text(), "< item 5 >");

  // Nothing is written before Apply; Refresh brings the registry's rows back.
  EXPECT_EQ(ValueNames(Root::CurrentUser, kRun), (std::vector<std::string>{"Old", "InPlace", "Mover", "Gone"}));
  Refresh();
  EXPECT_EQ(List().Items().size(), 5u);
  EXPECT_EQ(List().Items()[3].caption, "Gone");

  // Deleting row 3 first leaves the indexes 0 to 2 of the rows edited next unchanged.
  List().SetItemIndex(3);
  h.C("BitBtn15").Click();
  List().SetItemIndex(0);
  h.C("Ledit16").SetText("New");
  List().EditItem(1, "Renamed");
  List().SetItemIndex(2);
  h.C("ComboBox3").SetItemIndex(6);
  h.C("BitBtn14").Click();
  Apply();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  // The old names are gone along with the moved and the deleted value. A removal goes by location
  // and name together, which is why the machine's "Gone" survives below.
  EXPECT_EQ(ValueNames(Root::CurrentUser, kRun), (std::vector<std::string>{"New", "Renamed", "< item 5 >"}));
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kRun, "New"), "old.exe");
  EXPECT_EQ(h.GetSz(Root::LocalMachine, kRunOnce, "Mover"), "mover.exe");
  EXPECT_EQ(h.GetSz(Root::LocalMachine, kRun, "Gone"), "machine-gone.exe");

  // A second Apply after more edits removes what the first one wrote.
  List().SetItemIndex(2);
  // Row 2 is still "Mover", now in the machine's RunOnce. Apply leaves the rows where they are; a
  // fresh load would have put "< item 5 >" here.
  h.C("BitBtn15").Click();
  Apply();
  EXPECT_EQ(h.Get(Root::LocalMachine, kRunOnce, "Mover"), std::nullopt);

  // An empty list removes every value the page knows.
  while (!List().Items().empty()) {
    // Each deletion clears the selection, so row 0 has to be selected again on every pass or the
    // loop would not end.
    List().SetItemIndex(0);
    h.C("BitBtn15").Click();
  }
  Apply();
  EXPECT_TRUE(ValueNames(Root::CurrentUser, kRun).empty());
  EXPECT_TRUE(ValueNames(Root::LocalMachine, kRun).empty());
}

TEST_F(StartupPageTest, AFailedWriteOrAValueTheListCannotShowLosesNothing) {
  h.SetSz(Root::CurrentUser, kRun, "Kept", "kept.exe");
  h.SetSz(Root::CurrentUser, kRunOnce, "Before", "before.exe");
  h.Set(Root::CurrentUser, kRunOnce, "Binary", RegValue{ValueType::Binary, {1, 2, 3}});
  h.SetSz(Root::CurrentUser, kRunOnce, "After", "after.exe");
  h.SetSz(Root::LocalMachine, kRun, "Machine", "m.exe");
  Show();
  // Loading stops at the value that is not text; what was read stays listed.
  EXPECT_EQ(h.LastMessage(), "Invalid data type for 'Binary'");
  // An assertion that stops the test, because the steps below address these two rows by index.
  // "After" and "Machine" come later in the load order and were never read.
  ASSERT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"Kept", "kept.exe", "Current User - Run"},
                                                           {"Before", "before.exe", "Current User - RunOnce"}}));
  List().SetItemIndex(1);
  h.C("BitBtn15").Click();
  Apply();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  // Only the value that was listed and then deleted may go. Emptying the keys and writing the list
  // back would lose "Binary", "After" and "Machine", which the list does not hold.
  EXPECT_EQ(h.Get(Root::CurrentUser, kRunOnce, "Before"), std::nullopt);
  EXPECT_EQ(h.Get(Root::CurrentUser, kRunOnce, "Binary"), (RegValue{ValueType::Binary, {1, 2, 3}}));
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kRunOnce, "After"), "after.exe");
  EXPECT_EQ(h.GetSz(Root::LocalMachine, kRun, "Machine"), "m.exe");

  // A write the registry refuses ends Apply before anything is deleted.
  h.backend.RefuseWrites(Root::LocalMachine, kRunOnce);
  // "Kept" is the only row left. Moving it means a write to the new key and a deletion from the
  // old one; with the write first, its refusal leaves the old value in place.
  List().SetItemIndex(0);
  h.C("ComboBox3").SetItemIndex(6);  // All Users - RunOnce: refused
  Apply();
  // Searching from position 0 and expecting 0 tests for a prefix, so the rest of the message is
  // left open.
  EXPECT_EQ(h.LastMessage().rfind("Registry write error: ", 0), 0u) << h.LastMessage();
  EXPECT_EQ(h.GetSz(Root::CurrentUser, kRun, "Kept"), "kept.exe");
}

TEST_F(StartupPageTest, The32BitViewsRunKeysAreFiveMoreLocations) {
  using Rows_ = std::vector<std::vector<std::string>>;
  // Seeded under Wow6432Node while the backend has no 32-bit view, so the first load must not list
  // it.
  h.SetSz(Root::LocalMachine, kWow32Run, "Old", "old.exe");
  h.SetSz(Root::LocalMachine, kRun, "Native", "native.exe");
  Show();  // no 32-bit view: ten locations, and a Wow6432Node key is no Run key
  EXPECT_EQ(h.C("ComboBox3").Items().size(), 10u);
  EXPECT_EQ(Rows(), (Rows_{{"Native", "native.exe", "All Users - Run"}}));

  // The view appears after the first load, so Refresh has to rebuild the location box along with
  // the rows.
  h.backend.AddWow32View();
  h.SetSz(Root::LocalMachine, kWow32RunOnce, "Once", "once.exe");
  Refresh();
  // The five new locations are added behind the ten others, at indexes 10 to 14, so the earlier
  // indexes keep their meaning.
  const auto locations = h.C("ComboBox3").ItemCaptions();
  ASSERT_EQ(locations.size(), 15u);
  EXPECT_EQ(locations[10], "All Users (32-bit) - Run");
  EXPECT_EQ(locations[14], "All Users (32-bit) - RunServicesOnce");
  EXPECT_EQ(Rows(), (Rows_{{"Native", "native.exe", "All Users - Run"},
                           {"Old", "old.exe", "All Users (32-bit) - Run"},
                           {"Once", "once.exe", "All Users (32-bit) - RunOnce"}}));
  List().SetItemIndex(1);
  EXPECT_EQ(h.C("ComboBox3").ItemIndex(), 10);

  // Apply rewrites them as the others: a row moved into the 32-bit view, one deleted from it.
  List().SetItemIndex(0);
  h.C("ComboBox3").SetItemIndex(10);
  List().SetItemIndex(2);
  h.C("BitBtn15").Click();
  Apply();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  // "Old" comes first although its row is second: its value already existed and keeps its place
  // when rewritten, while "Native" is new to this key.
  EXPECT_EQ(ValueNames(Root::LocalMachine, kWow32Run), (std::vector<std::string>{"Old", "Native"}));
  EXPECT_TRUE(ValueNames(Root::LocalMachine, kRun).empty());
  EXPECT_TRUE(ValueNames(Root::LocalMachine, kWow32RunOnce).empty());
}

TEST_F(StartupPageTest, AKeyTheViewsShareIsListedOnceAndKeepsWhatARowNames) {
  h.backend.AddWow32View();
  h.backend.ShareBetweenViews(Root::LocalMachine, kRun);
  h.SetSz(Root::LocalMachine, kRun, "Both", "both.exe");
  Show();
  EXPECT_EQ(Rows(), (std::vector<std::vector<std::string>>{{"Both", "both.exe", "All Users - Run"}}));
  // Written through the 32-bit location, then through the native one: the one value stays.
  List().SetItemIndex(0);
  // Index 10 and index 5 lead to the same value here. Removing the value from its former location
  // after the write would delete what was just written, so Apply has to see that both are one
  // place.
  h.C("ComboBox3").SetItemIndex(10);
  Apply();
  EXPECT_EQ(h.GetSz(Root::LocalMachine, kRun, "Both"), "both.exe");
  List().SetItemIndex(0);
  h.C("ComboBox3").SetItemIndex(5);
  Apply();
  EXPECT_EQ(h.GetSz(Root::LocalMachine, kRun, "Both"), "both.exe");
}

}  // namespace
}  // namespace veltrix::testing
