/*
 * Drives page 18, which shows the recorded registry changes and can undo, clear or export them.
 * Most tests put entries straight into a history kept in memory, set the registry to match or to
 * differ, show the page, and then check the rows, the messages and the registry. Recording an
 * entry does not change the registry, so a test that undoes one has to seed the values itself. The
 * last two tests build a form of their own, for a history that has outgrown its limit and for a
 * form without one.
 */
#include "pages/utilities/history_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "support/memory_files.h"

namespace veltrix::testing {
namespace {

using registry::RegChange;
using registry::RegValue;
using registry::Root;
namespace ValueType = registry::ValueType;

constexpr const char* kHistory = "C:\\users\\me\\AppData\\Roaming\\History.dat";
constexpr const char* kExplorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

// A DWORD is stored with its low byte first, so n followed by three zeros holds the values 0 to
// 255.
RegValue Dword(std::uint8_t n) { return RegValue{ValueType::Dword, {n, 0, 0, 0}}; }
RegValue Sz(std::string_view text) { return RegValue{ValueType::Sz, registry::EncodeRegString(text)}; }

// Describes a change to one value under the current user. An empty before means that the value did
// not exist yet, an empty after that it was removed.
RegChange ValueChange(std::string key, std::string name, std::optional<RegValue> before, std::optional<RegValue> after) {
  RegChange c;
  c.root = Root::CurrentUser;
  c.key = std::move(key);
  c.name = std::move(name);
  c.before = std::move(before);
  c.after = std::move(after);
  return c;
}

// The form with a history kept in memory.
struct HistoryHarness {
  FormHarness h;
  MemoryFiles files;
  HistoryHarness() {
    // Set before the history is opened, so that History.dat ends up in these files.
    h.platform.files = &files;
    h.form.KeepHistoryIn(kHistory);
  }
  // An entry as an Apply of `page` leaves it.
  std::uint64_t Record(std::string page, std::vector<RegChange> changes, bool complete = true) {
    history::Entry e;
    e.time = 1'765'000'000;
    e.page = std::move(page);
    e.action = "apply";
    e.changes = std::move(changes);
    const auto id = h.form.History()->Begin(std::move(e));
    if (complete) h.form.History()->MarkComplete(*id);
    return *id;
  }
  void Show() { h.form.ShowPage(18); }
  ui::Control& List() { return h.C("HistoryList"); }
  // Each inner list is one row: the key, the value name, and the text showing the old and new
  // contents.
  std::vector<std::vector<std::string>> Changes() {
    std::vector<std::vector<std::string>> out;
    for (const auto& row : h.C("ChangesList").Items()) {
      std::vector<std::string> cells{row.caption};
      cells.insert(cells.end(), row.sub_items.begin(), row.sub_items.end());
      out.push_back(cells);
    }
    return out;
  }
};
struct HistoryPageTest : ::testing::Test, HistoryHarness {};

TEST_F(HistoryPageTest, ListsTheEntriesNewestFirstAndTheSelectedOnesChanges) {
  Record("misc", {ValueChange(kExplorer, "NoFileMenu", Dword(0), Dword(1))});
  Record("desktop", {ValueChange("Control Panel\\Desktop", "MenuShowDelay", Sz("400"), Sz("100"))}, false);
  Show();
  EXPECT_EQ(h.form.CurrentPageId(), 18);
  EXPECT_FALSE(h.C("BitBtn5").Enabled());  // nothing to apply or to put to defaults
  EXPECT_FALSE(h.C("BitBtn9").Enabled());
  EXPECT_TRUE(h.C("BitBtn10").Enabled());

  const auto& rows = List().Items();
  ASSERT_EQ(rows.size(), 2u);
  // The row's data carries the entry id. Ids count up from 1 here, so the newest of two entries
  // has 2.
  EXPECT_EQ(rows[0].data, "2");
  EXPECT_EQ(rows[0].sub_items, (std::vector<std::string>{"Desktop", "apply", "incomplete, undoable"}));
  EXPECT_EQ(rows[1].sub_items, (std::vector<std::string>{"Miscellaneous", "apply", "complete, undoable"}));
  // The newest entry is selected without a click, so its changes are listed as soon as the page is
  // shown.
  EXPECT_EQ(List().ItemIndex(), 0);
  EXPECT_EQ(Changes(), (std::vector<std::vector<std::string>>{
                           {"HKEY_CURRENT_USER\\Control Panel\\Desktop", "MenuShowDelay", "\"400\" \u2192 \"100\""}}));

  // Moving the selection must replace the listed changes, not add to them.
  h.C("HistoryList").SetItemIndex(1);
  EXPECT_EQ(Changes(), (std::vector<std::vector<std::string>>{
                           {std::string("HKEY_CURRENT_USER\\") + kExplorer, "NoFileMenu", "0 \u2192 1"}}));
}

TEST_F(HistoryPageTest, ChangeRowsSayEveryKindInWords) {
  RegChange made_key;
  made_key.kind = RegChange::Kind::Key;
  made_key.root = Root::LocalMachine;
  made_key.key = "Software\\Classes\\.abc";
  made_key.key_after = true;
  // Copying takes over the kind and the root, so only the path and the two existence flags need to
  // be turned round.
  RegChange gone_key = made_key;
  gone_key.key = "Software\\Old";
  gone_key.key_before = true;
  gone_key.key_after = false;
  Record("misc", {
                     made_key,
                     gone_key,
                     ValueChange("K", "", std::nullopt, Sz("C:\\x.exe")),
                     ValueChange("K", "Flags", RegValue{ValueType::Binary, {0x01, 0xab}}, std::nullopt),
                     ValueChange("K", "Path", RegValue{ValueType::ExpandSz, registry::EncodeRegString("%WINDIR%")},
                                 RegValue{ValueType::Qword, {5, 0, 0, 0, 0, 0, 0, 0}}),
                 });
  Show();
  // Keys have no value name and read as existed or absent. An unnamed value is called (Default),
  // text is quoted with its variables unexpanded, binary data is shown as hex bytes, and numbers
  // are decimal. Each side is worded by its own type, as the change from text to a number shows.
  EXPECT_EQ(Changes(), (std::vector<std::vector<std::string>>{
                           {"HKEY_LOCAL_MACHINE\\Software\\Classes\\.abc", "", "absent \u2192 existed"},
                           {"HKEY_LOCAL_MACHINE\\Software\\Old", "", "existed \u2192 absent"},
                           {"HKEY_CURRENT_USER\\K", "(Default)", "absent \u2192 \"C:\\x.exe\""},
                           {"HKEY_CURRENT_USER\\K", "Flags", "hex:01,ab \u2192 absent"},
                           {"HKEY_CURRENT_USER\\K", "Path", "\"%WINDIR%\" \u2192 5"},
                       }));
}

TEST_F(HistoryPageTest, ShowingThePageAgainListsWhatAnApplyAddedAndKeepsTheSelection) {
  // The value starts at 0, so the Apply below has a real change to record.
  h.SetDword(Root::CurrentUser, kExplorer, "NoFileMenu", 0);
  Record("desktop", {ValueChange("Control Panel\\Desktop", "MenuShowDelay", Sz("400"), Sz("100"))});
  Record("logon", {ValueChange("K", "V", std::nullopt, Dword(1))});
  Show();
  List().SetItemIndex(1);  // the Desktop entry
  h.form.ShowPage(11);
  h.C("CheckBox11").SetChecked(true);
  h.C("BitBtn5").Click();
  Show();
  const auto& rows = List().Items();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].sub_items[0], "Miscellaneous");
  // The new entry takes row 0 and pushes the Desktop entry from row 1 to row 2. The selection
  // therefore has to follow the entry and not the row number.
  EXPECT_EQ(List().ItemIndex(), 2);
  EXPECT_EQ(Changes()[0][1], "MenuShowDelay");
}

TEST(HistoryPageUndo, AsksAboutValuesChangedSinceAndNoRestoresOnlyTheOthers) {
  struct Case {
    ui::MessageResult answer;
    bool complete;
    std::uint32_t no_file_menu_after;  // changed to 5 since the entry
    const char* said;
  };
  // NoFileMenu is 5 in all three cases: No keeps it, and Yes puts back the 0 from before the
  // entry. The last case differs only in the closing message, since an incomplete entry may not
  // hold every change that was made.
  const Case cases[] = {
      {ui::MessageResult::No, true, 5,
       "The entry was undone.\nThese values were left as they are, changed since the entry was made:\n"
       "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\NoFileMenu\n"},
      {ui::MessageResult::Yes, true, 0, "The entry was undone."},
      {ui::MessageResult::Yes, false, 0, "The entry was marked incomplete: what it recorded was restored."},
  };
  for (const Case& c : cases) {
    // An undo changes both the history and the registry, so each case starts with new ones.
    HistoryHarness t;
    FormHarness& h = t.h;
    t.Record("misc", {ValueChange(kExplorer, "NoFileMenu", Dword(0), Dword(1)),
                      ValueChange(kExplorer, "NoClose", std::nullopt, Dword(1))},
             c.complete);
    // The entry left 1 and the registry now holds 5, which makes this a conflict. NoClose below
    // still has the recorded 1 and is not asked about.
    h.SetDword(Root::CurrentUser, kExplorer, "NoFileMenu", 5);
    h.SetDword(Root::CurrentUser, kExplorer, "NoClose", 1);
    t.Show();
    h.dialogs.QueueAnswer(c.answer);
    h.C("UndoBtn").Click();

    // One question and one report are expected, and the lines below index the first.
    ASSERT_EQ(h.dialogs.messages.size(), 2u);
    EXPECT_EQ(h.dialogs.messages[0].text,
              "These values were changed since this entry was made:\n"
              "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer\\NoFileMenu\n"
              "\nOverwrite them with what the entry replaced? No restores only the others.");
    EXPECT_EQ(h.dialogs.messages[0].buttons, ui::MessageButtons::YesNo);
    EXPECT_EQ(h.LastMessage(), c.said);
    EXPECT_EQ(h.GetDword(Root::CurrentUser, kExplorer, "NoFileMenu"), c.no_file_menu_after);
    // The value was absent before the entry, so undoing means deleting it, whichever answer is
    // given.
    EXPECT_FALSE(h.Get(Root::CurrentUser, kExplorer, "NoClose"));

    // The undo is an entry of its own, shown and selected at the top.
    const auto& rows = t.List().Items();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(t.List().ItemIndex(), 0);
    EXPECT_EQ(rows[0].sub_items[1], "undo");
    const auto changes = t.Changes();
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front()[1], "NoClose");  // undone last change first
    EXPECT_EQ(changes.front()[2], "1 \u2192 absent");
    // The undo entry records only what was really changed: both values after Yes, but NoClose
    // alone after No.
    EXPECT_EQ(changes.size(), c.answer == ui::MessageResult::Yes ? 2u : 1u);
  }
}

TEST_F(HistoryPageTest, UndoWithoutConflictsAsksNothing) {
  Record("misc", {ValueChange(kExplorer, "NoFileMenu", Dword(0), Dword(1))});
  // The registry holds just what the entry wrote, so there is no conflict to ask about and the
  // report is the only message.
  h.SetDword(Root::CurrentUser, kExplorer, "NoFileMenu", 1);
  Show();
  h.C("UndoBtn").Click();
  ASSERT_EQ(h.dialogs.messages.size(), 1u);
  EXPECT_EQ(h.LastMessage(), "The entry was undone.");
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kExplorer, "NoFileMenu"), 0u);
}

TEST_F(HistoryPageTest, ClearHistoryEmptiesItOnlyAfterAYes) {
  Record("misc", {ValueChange(kExplorer, "NoFileMenu", Dword(0), Dword(1))});
  Show();
  h.dialogs.QueueAnswer(ui::MessageResult::No);
  h.C("ClearHistoryBtn").Click();
  EXPECT_EQ(h.dialogs.messages.at(0).kind, ui::MessageKind::Confirmation);
  EXPECT_EQ(List().Items().size(), 1u);
  // Checks the store as well as the list, since rows left on show would not prove that the entries
  // were kept.
  EXPECT_EQ(h.form.History()->Entries().size(), 1u);

  h.dialogs.QueueAnswer(ui::MessageResult::Yes);
  h.C("ClearHistoryBtn").Click();
  EXPECT_TRUE(List().Items().empty());
  EXPECT_TRUE(h.C("ChangesList").Items().empty());
  EXPECT_TRUE(h.form.History()->Entries().empty());
  // With no entries left there is nothing to undo, clear or export.
  for (const char* button : {"UndoBtn", "ClearHistoryBtn", "ExportBtn"}) EXPECT_FALSE(h.C(button).Enabled()) << button;
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kExplorer, "NoFileMenu"), std::nullopt);  // the registry is not touched
}

TEST_F(HistoryPageTest, ExportWritesTheHighlightedEntriesOrTheirReverseAsARegistryFile) {
  Record("misc", {ValueChange(kExplorer, "NoFileMenu", Dword(0), Dword(1))});
  Record("misc", {ValueChange(kExplorer, "NoClose", Dword(0), Dword(2))});
  Record("misc", {ValueChange(kExplorer, "NoRun", Dword(0), Dword(3))});
  Show();
  // The highlighted rows have NoClose between them, so the export must go by each row's highlight
  // and not take the range from first to last.
  List().SetItemSelected(0, true);  // the NoRun entry
  List().SetItemSelected(2, true);  // the NoFileMenu entry
  struct Case {
    bool reverse;
    const char* path;  // as chosen; ".reg" is added when it has no extension
    const char* written;
    std::vector<std::string> in_order;
  };
  // A forward export writes the new values with the oldest entry first, so that the latest change
  // wins on import. The reverse writes the old values, here all 0, with the newest entry first,
  // which walks the changes back.
  const Case cases[] = {
      {false, "C:\\out\\forward", "C:\\out\\forward.reg", {"\"NoFileMenu\"=dword:00000001", "\"NoRun\"=dword:00000003"}},
      {true, "C:\\out\\back.reg", "C:\\out\\back.reg", {"\"NoRun\"=dword:00000000", "\"NoFileMenu\"=dword:00000000"}},
  };
  for (const Case& c : cases) {
    h.C("ReverseBox").SetChecked(c.reverse);
    h.dialogs.QueueChoice(c.path);
    h.C("ExportBtn").Click();
    EXPECT_EQ(h.dialogs.file_dialogs.back().type, "save");
    ASSERT_TRUE(files.files.count(c.written)) << c.written;
    const std::string& bytes = files.files[c.written];
    ASSERT_GE(bytes.size(), 2u);
    // FF FE is the byte order mark of UTF-16 with the low byte first. It is skipped before
    // decoding so that the text starts with the header line.
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    const std::string text = registry::DecodeRegString(std::vector<std::uint8_t>(bytes.begin() + 2, bytes.end()));
    EXPECT_TRUE(text.starts_with("Windows Registry Editor Version 5.00")) << text;
    EXPECT_EQ(text.find("NoClose"), std::string::npos) << text;  // not highlighted
    const auto first = text.find(c.in_order[0]), second = text.find(c.in_order[1]);
    ASSERT_NE(first, std::string::npos) << text;
    // Both positions are checked before they are compared: a missing second text would give npos,
    // the largest value, and pass the comparison.
    ASSERT_NE(second, std::string::npos) << text;
    EXPECT_LT(first, second) << text;
    EXPECT_EQ(h.LastMessage(), std::string("2 entries exported to ") + c.written + ".");
  }
  h.dialogs.QueueChoice(std::nullopt);  // cancelled: nothing is written or said
  // Exports report a message each, so the count is taken just before the cancelled one.
  const auto said = h.dialogs.messages.size();
  h.C("ExportBtn").Click();
  EXPECT_EQ(h.dialogs.messages.size(), said);
  EXPECT_EQ(files.files.size(), 3u);  // the history and the two exports
}

TEST(HistoryPageDropped, SaysWhenOldEntriesWereDroppedForTheSizeLimit) {
  FormHarness h;
  MemoryFiles files;
  h.platform.files = &files;
  h.form.KeepHistoryIn(kHistory);
  h.form.ShowPage(18);
  // While nothing has been dropped the label stays empty.
  EXPECT_EQ(h.C("DroppedLabel").Caption(), "");
  // A store with a small limit over the same file, as a long-used history.
  history::HistoryStore small(files, kHistory, 600);
  for (int i = 0; i < 12; ++i) {
    history::Entry e;
    e.page = "misc";
    e.action = "apply";
    e.changes = {ValueChange(kExplorer, "Value" + std::to_string(i), std::nullopt, Dword(1))};
    small.Begin(e);
  }
  // The sentence expected below is in the plural, so more than one entry must have gone.
  ASSERT_GT(small.DroppedCount(), 1u);
  // Leaving the page and coming back makes it read the history again, now with the entries written
  // by the other store.
  h.form.ShowPage(11);
  h.form.ShowPage(18);
  EXPECT_EQ(h.C("DroppedLabel").Caption(),
            std::to_string(small.DroppedCount()) + " older entries were dropped to keep the history within its size limit.");
}

TEST(HistoryPageWithoutHistory, SaysSoAndOffersNothing) {
  FormHarness h;
  // KeepHistoryIn has not been called, so the page has to show itself without a history and must
  // not rely on one being there.
  h.form.ShowPage(18);
  EXPECT_TRUE(h.C("HistoryList").Items().empty());
  EXPECT_EQ(h.C("DroppedLabel").Caption(), "No change history is kept for this machine.");
  for (const char* button : {"UndoBtn", "ClearHistoryBtn", "ExportBtn"}) EXPECT_FALSE(h.C(button).Enabled()) << button;
}

}  // namespace
}  // namespace veltrix::testing
