/*
 * Drives the page that edits the shell commands under "*\\Shell" and checks the harness's registry
 * afterwards. A test seeds keys, shows the page so that they load into the list, edits the list
 * through the buttons and text boxes, and then applies. Edits stay in the controls until BitBtn5
 * applies them; BitBtn10 loads again and BitBtn9 sets the defaults. CheckBox20 stands for one
 * further key, the folder command, which is applied in the same step.
 */
#include "pages/tweaks/explorer_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"

namespace veltrix::testing {
namespace {

using registry::Root;
constexpr const char* kShell = "*\\Shell";
constexpr const char* kFolder = "Directory\\Shell\\Open in Command Prompt";

// The sub path is appended as it stands, so it has to bring its own backslash: Item("A",
// "\\Command") gives "*\\Shell\\A\\Command".
std::string Item(const std::string& name, const char* sub = "") { return std::string(kShell) + "\\" + name + sub; }

// gtest builds a new fixture for each test, so keys seeded by one test are not there in the next.
struct ExplorerPageTest : ::testing::Test {
  FormHarness h;
  // Without a command just the item's key is created, with no Command key below it; the page lists
  // such a key as "N/A".
  void Seed(const std::string& name, const std::optional<std::string>& command) {
    if (command) h.SetSz(Root::ClassesRoot, Item(name, "\\Command"), "", *command);
    else h.backend.Create(Root::ClassesRoot, Item(name));
  }
  void Show() { h.form.ShowPage(5); }
  void Apply() { h.C("BitBtn5").Click(); }
  ui::Control& List() { return h.C("ListView1"); }
  // Takes the rows in list order, so comparing the result checks the order as well; at(0) throws
  // for a row without a command column.
  std::vector<std::pair<std::string, std::string>> Rows() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : List().Items()) out.emplace_back(row.caption, row.sub_items.at(0));
    return out;
  }
  // The empty value name means the key's default value, which is where Windows keeps the command
  // line of a shell entry.
  std::optional<std::string> Command(const std::string& name) {
    return h.GetSz(Root::ClassesRoot, Item(name, "\\Command"), "");
  }
};
using Rows_ = std::vector<std::pair<std::string, std::string>>;

TEST_F(ExplorerPageTest, LoadListsTheCommandsAndMarksKeysWithoutOne) {
  Seed("Edit with Pad", "pad.exe \"%1\"");
  Seed("Bare", std::nullopt);
  Show();
  // "Bare" was seeded second but is listed first, so the rows do not follow the order of seeding.
  EXPECT_EQ(Rows(), (Rows_{{"Bare", "N/A"}, {"Edit with Pad", "pad.exe \"%1\""}}));
  EXPECT_FALSE(h.C("CheckBox20").Checked());
  EXPECT_FALSE(h.C("ledit7").Enabled());
  EXPECT_FALSE(h.C("Ledit8").Enabled());
  EXPECT_FALSE(h.C("BitBtn4").Enabled());

  // The bare key is enough to tick the box; no command is stored below it.
  h.backend.Create(Root::ClassesRoot, kFolder);
  h.C("BitBtn10").Click();
  EXPECT_TRUE(h.C("CheckBox20").Checked());
}

TEST_F(ExplorerPageTest, LoadCreatesAMissingShellKeyAndStopsAtACommandThatIsNotText) {
  Show();
  EXPECT_TRUE(h.KeyExists(Root::ClassesRoot, kShell));
  EXPECT_TRUE(List().Items().empty());

  Seed("A", "a.exe");
  Seed("B", std::nullopt);
  // A number where text is expected ends the load at C: the rows for A and B stay, and D is not
  // reached although its command is good.
  h.SetDword(Root::ClassesRoot, Item("C", "\\Command"), "", 1);
  Seed("D", "d.exe");
  h.C("BitBtn10").Click();
  EXPECT_EQ(Rows(), (Rows_{{"A", "a.exe"}, {"B", "N/A"}}));
  EXPECT_NE(h.LastMessage(), "");
  EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Error);
}

TEST_F(ExplorerPageTest, AddDeleteAndRenameEditTheListOnly) {
  Show();
  for (int i = 0; i < 3; ++i) h.C("BitBtn3").Click();
  EXPECT_EQ(Rows(), (Rows_{{"< item 1 >", "< Command 1 >"}, {"< item 2 >", "< Command 2 >"}, {"< item 3 >", "< Command 3 >"}}));
  // An added row becomes the selected one, so after three additions the index is 2 and the text
  // boxes show item 3.
  EXPECT_EQ(List().ItemIndex(), 2);
  EXPECT_EQ(h.C("ledit7").Text(), "< item 3 >");
  EXPECT_TRUE(h.C("BitBtn4").Enabled());

  List().SetItemIndex(0);
  EXPECT_EQ(h.C("Ledit8").Text(), "< Command 1 >");
  h.C("BitBtn4").Click();
  // Deleting leaves no row selected, so the text boxes are emptied and disabled along with the
  // delete button.
  EXPECT_EQ(List().ItemIndex(), -1);
  EXPECT_EQ(h.C("ledit7").Text(), "");
  EXPECT_FALSE(h.C("ledit7").Enabled());
  EXPECT_FALSE(h.C("BitBtn4").Enabled());
  h.C("BitBtn3").Click();  // the number is the row count, not a running counter
  // Two rows are left after the deletion, so the new one gets 2 + 1 = 3 and the list holds "< item
  // 3 >" twice.
  EXPECT_EQ(Rows().back(), (std::pair<std::string, std::string>{"< item 3 >", "< Command 3 >"}));

  // Typing goes straight into the selected row, here the one just added, and not into its twin of
  // the same caption.
  h.C("ledit7").SetText("Typed");
  h.C("Ledit8").SetText("typed.exe");
  EXPECT_EQ(Rows().back(), (std::pair<std::string, std::string>{"Typed", "typed.exe"}));
  List().EditItem(0, "In place");  // another row: it becomes the selected one
  EXPECT_EQ(List().ItemIndex(), 0);
  EXPECT_EQ(h.C("ledit7").Text(), "In place");
  EXPECT_EQ(Rows(), (Rows_{{"In place", "< Command 2 >"}, {"< item 3 >", "< Command 3 >"}, {"Typed", "typed.exe"}}));
  EXPECT_FALSE(h.KeyExists(Root::ClassesRoot, Item("Typed"))) << "nothing before Apply";
}

TEST_F(ExplorerPageTest, ApplyMakesTheShellKeyMatchTheList) {
  Seed("Keep", "keep.exe");
  Seed("Old name", "old.exe");
  Seed("Gone", "gone.exe");
  Seed("Bare", std::nullopt);
  // An extra value beside the missing command shows whether Apply leaves the key alone or deletes
  // and rebuilds it.
  h.SetSz(Root::ClassesRoot, Item("Bare"), "Extra", "kept");
  Show();
  // Finds a row by its caption, so the steps below do not depend on the order in which the load
  // lists the keys.
  auto index_of = [&](const char* caption) {
    for (std::size_t i = 0; i < List().Items().size(); ++i)
      if (List().Items()[i].caption == caption) return static_cast<int>(i);
    return -1;
  };
  List().SetItemIndex(index_of("Old name"));
  h.C("ledit7").SetText("New name");
  List().SetItemIndex(index_of("Gone"));
  h.C("BitBtn4").Click();
  List().SetItemIndex(index_of("Keep"));
  h.C("Ledit8").SetText("keep2.exe");
  // Four rows were loaded and one was deleted, so these two additions are numbered 4 and 5; the
  // fifth is then renamed to "Keep".
  h.C("BitBtn3").Click();
  h.C("BitBtn3").Click();
  h.C("ledit7").SetText("Keep");  // a second row with the same caption: the later one wins
  h.C("Ledit8").SetText("later.exe");
  h.C("CheckBox20").SetChecked(true);
  Apply();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  EXPECT_EQ(Command("Keep"), "later.exe");
  // The command moves with the renamed row: it is stored under the new key, and the old key is
  // removed.
  EXPECT_EQ(Command("New name"), "old.exe");
  EXPECT_FALSE(h.KeyExists(Root::ClassesRoot, Item("Old name")));
  EXPECT_FALSE(h.KeyExists(Root::ClassesRoot, Item("Gone")));
  EXPECT_EQ(Command("< item 4 >"), "< Command 4 >");
  // The placeholder is never stored: the key stays as it was.
  EXPECT_FALSE(h.KeyExists(Root::ClassesRoot, Item("Bare", "\\Command")));
  EXPECT_EQ(h.GetSz(Root::ClassesRoot, Item("Bare"), "Extra"), "kept");
  EXPECT_EQ(h.GetSz(Root::ClassesRoot, std::string(kFolder) + "\\Command", ""), "cmd.exe /k cd \"%1\"");
  Apply();  // again: no error
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");

  // Defaults then Apply removes every custom command and the folder command.
  h.C("BitBtn9").Click();
  Apply();
  // The Shell key itself outlives the removal of the commands below it.
  EXPECT_TRUE(h.KeyExists(Root::ClassesRoot, kShell));
  EXPECT_FALSE(h.KeyExists(Root::ClassesRoot, Item("Keep")));
  EXPECT_FALSE(h.KeyExists(Root::ClassesRoot, Item("Bare")));
  EXPECT_FALSE(h.KeyExists(Root::ClassesRoot, kFolder));
  Apply();  // the folder key is absent now: no error
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
}

TEST_F(ExplorerPageTest, ABadCaptionStopsTheApplyBeforeAnythingIsWritten) {
  struct Case {
    const char* caption;
    const char* message;
  };
  const Case cases[] = {
      {"", "Row 3 has no caption. Nothing was applied."},
      {"a\\b", "The caption \"a\\b\" of row 3 contains a backslash. Nothing was applied."},
  };
  for (const auto& c : cases) {
    // "Old" is row 1, "Fine" becomes row 2 and the bad caption row 3, which is the number both
    // messages give.
    Seed("Old", "old.exe");
    Show();
    h.C("BitBtn10").Click();  // a fresh load each time
    h.C("BitBtn3").Click();
    h.C("ledit7").SetText("Fine");
    h.C("BitBtn3").Click();
    h.C("ledit7").SetText(c.caption);
    h.C("CheckBox20").SetChecked(true);
    Apply();
    EXPECT_EQ(h.LastMessage(), c.message);
    EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Error);
    EXPECT_EQ(Command("Old"), "old.exe");
    // Row 2 is valid and comes before the bad row, so its absence shows that the captions are
    // checked before the first write.
    EXPECT_FALSE(h.KeyExists(Root::ClassesRoot, Item("Fine")));
    // A backslash separates registry keys, so writing "a\\b" would have created a key "a" with "b"
    // below it.
    EXPECT_FALSE(h.KeyExists(Root::ClassesRoot, "*\\Shell\\a"));
    EXPECT_FALSE(h.KeyExists(Root::ClassesRoot, kFolder));
    h.C("BitBtn9").Click();
  }
}

}  // namespace
}  // namespace veltrix::testing
