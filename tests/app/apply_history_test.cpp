// Each Apply that changes the registry is one entry of the change history.
#include <gtest/gtest.h>

#include "form_harness.h"
#include "support/memory_files.h"

namespace veltrix::testing {
namespace {

using registry::Root;

constexpr const char* kHistory = "C:\\users\\me\\AppData\\Roaming\\History.dat";
constexpr const char* kExplorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

TEST(ApplyHistory, AnApplyIsOneEntryOfWhatItChangedAndOneThatChangesNothingAddsNone) {
  FormHarness h;
  MemoryFiles files;
  h.platform.files = &files;
  h.form.KeepHistoryIn(kHistory);
  // Seeded as 0, which the entry checked below must report as the value before the change.
  h.SetDword(Root::CurrentUser, kExplorer, "NoFileMenu", 0);
  h.form.ShowPage(11);
  h.C("BitBtn5").Click();  // the first Apply writes the values the page lacked
  const auto first = h.form.History()->Entries();
  ASSERT_EQ(first.size(), 1u);

  // Nothing was edited since the last Apply, so the count must stay at one.
  h.C("BitBtn5").Click();
  EXPECT_EQ(h.form.History()->Entries().size(), 1u);

  h.C("CheckBox11").SetChecked(true);
  h.C("BitBtn5").Click();
  const auto entries = h.form.History()->Entries();
  ASSERT_EQ(entries.size(), 2u);
  // Entries come oldest first: index 1 is the Apply after the box was ticked.
  const history::Entry& e = entries[1];
  EXPECT_EQ(e.id, 2u);
  EXPECT_EQ(e.page, "misc");
  EXPECT_EQ(e.action, "apply");
  EXPECT_TRUE(e.complete);
  EXPECT_TRUE(e.undoable);
  EXPECT_GT(e.time, 1'700'000'000);
  ASSERT_EQ(e.changes.size(), 1u);
  EXPECT_EQ(e.changes[0].root, Root::CurrentUser);
  EXPECT_EQ(e.changes[0].key, kExplorer);
  EXPECT_EQ(e.changes[0].name, "NoFileMenu");
  // DWORD data is stored lowest byte first, so {1, 0, 0, 0} is 1.
  EXPECT_EQ(e.changes[0].before, (registry::RegValue{registry::ValueType::Dword, {0, 0, 0, 0}}));
  EXPECT_EQ(e.changes[0].after, (registry::RegValue{registry::ValueType::Dword, {1, 0, 0, 0}}));
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
}

// The ticked box is written under the Explorer key before the refused System key is reached, so
// the second entry holds exactly that one change.
TEST(ApplyHistory, AnApplyThatFailsPartWayIsAnEntryOfWhatItWrote) {
  FormHarness h;
  MemoryFiles files;
  h.platform.files = &files;
  h.form.KeepHistoryIn(kHistory);
  h.form.ShowPage(11);
  // This Apply writes the values the page lacked; otherwise they would be mixed into the entry
  // under test.
  h.C("BitBtn5").Click();
  h.C("CheckBox11").SetChecked(true);
  // Refused only now, because the first Apply has to succeed.
  h.backend.RefuseWrites(Root::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System");
  h.C("BitBtn5").Click();
  const auto entries = h.form.History()->Entries();
  ASSERT_EQ(entries.size(), 2u);
  // What was written before the refusal stays written: it is the entry.
  ASSERT_EQ(entries[1].changes.size(), 1u);
  EXPECT_EQ(entries[1].changes[0].name, "NoFileMenu");
  // Complete holds for an entry even when its Apply broke off with an error.
  EXPECT_TRUE(entries[1].complete);
}

}  // namespace
}  // namespace veltrix::testing
