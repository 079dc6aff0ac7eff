/*
 * Drives page 16, which lists the App Paths entries of the registry and writes the edited list
 * back on Apply. The tests seed keys, show the page, change rows through the list, the edit
 * fields, the buttons or dropped files, and then check the registry. Deleted rows are collected in
 * the AppDel list and reach the registry only with Apply, before the remaining rows are written.
 * The last test adds a 32-bit registry view, whose rows must stay with their own keys.
 */
#include "pages/utilities/app_paths_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "support/fake_platform.h"

namespace veltrix::testing {
namespace {

using registry::RegValue;
using registry::Root;
namespace ValueType = registry::ValueType;

constexpr const char* kAppPaths = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";

std::string Entry(const std::string& name) { return std::string(kAppPaths) + "\\" + name; }
// An entry of the 32-bit view as the native view reaches it.
std::string Wow32Entry(const std::string& name) {
  // Spelling out Wow6432Node lets a test seed and check 32-bit entries through the same native
  // calls as the others.
  return "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\App Paths\\" + name;
}

// BitBtn23 adds a row and BitBtn24 deletes the selected one after a question, while Ledit22 and
// Ledit23 hold the selected row's name and path.
struct AppPathsPageTest : ::testing::Test {
  FormHarness h;
  ui::Control& List() { return h.C("ListView4"); }
  void Show() { h.form.ShowPage(16); }
  void Apply() { h.C("BitBtn5").Click(); }
  void Refresh() { h.C("BitBtn10").Click(); }
  // Reduces the list to pairs of name and path, so that one comparison covers contents, count and
  // order.
  std::vector<std::pair<std::string, std::string>> Rows() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : List().Items()) out.emplace_back(row.caption, row.sub_items.at(0));
    return out;
  }
  // Setting the text is not enough: the name is completed and passed to the row when the field
  // loses the focus.
  void SetName(const std::string& text) {
    h.C("Ledit22").SetText(text);
    h.C("Ledit22").Leave();
  }
};

TEST_F(AppPathsPageTest, OnlyExecutablesWithAPathAreListed) {
  // Five entries give two rows: empty.exe has an empty default value, nopath.exe has none, and
  // script.bat is no .exe. Tool.EXE shows that the extension is matched without regard to case.
  h.SetSz(Root::LocalMachine, Entry("Tool.EXE"), "", "C:\\Tools\\tool.exe");
  h.SetSz(Root::LocalMachine, Entry("Tool.EXE"), "Path", "C:\\Tools");
  h.SetSz(Root::LocalMachine, Entry("empty.exe"), "", "");
  h.SetSz(Root::LocalMachine, Entry("nopath.exe"), "Path", "C:\\x");
  h.SetSz(Root::LocalMachine, Entry("script.bat"), "", "C:\\script.bat");
  h.Set(Root::LocalMachine, Entry("vars.exe"), "",
        RegValue{ValueType::ExpandSz, registry::EncodeRegString("%ProgramFiles%\\v.exe")});
  Show();
  EXPECT_EQ(Rows(), (std::vector<std::pair<std::string, std::string>>{{"Tool.EXE", "C:\\Tools\\tool.exe"},
                                                                      {"vars.exe", "%ProgramFiles%\\v.exe"}}));
  // Loading selects no row, so there is nothing to rename or delete yet.
  EXPECT_FALSE(h.C("Ledit22").Enabled());
  EXPECT_FALSE(h.C("BitBtn24").Enabled());
  Apply();
  // The type must survive Apply. Written back as plain Sz, %ProgramFiles% would no longer be
  // marked for expansion.
  EXPECT_EQ(h.Get(Root::LocalMachine, Entry("vars.exe"), ""),
            (RegValue{ValueType::ExpandSz, registry::EncodeRegString("%ProgramFiles%\\v.exe")}));
  EXPECT_EQ(h.GetSz(Root::LocalMachine, Entry("Tool.EXE"), "Path"), "C:\\Tools");  // other values stay
  EXPECT_EQ(h.GetSz(Root::LocalMachine, Entry("empty.exe"), ""), "");              // left alone
  EXPECT_TRUE(h.KeyExists(Root::LocalMachine, Entry("nopath.exe")));
}

TEST_F(AppPathsPageTest, LeavingTheNameFieldMakesItAnExecutableName) {
  // This click comes before the page is shown and leaves no row behind; the one after Show gives
  // the single row, still numbered 1.
  h.C("BitBtn23").Click();
  Show();
  h.C("BitBtn23").Click();
  EXPECT_EQ(Rows(), (std::vector<std::pair<std::string, std::string>>{{"MyApp1.exe", "< Path 1 >"}}));
  // Only the last extension is replaced, so a.b.c becomes a.b.exe. A name already ending in .exe
  // keeps its case, and an empty text still gets the extension.
  const std::pair<const char*, const char*> cases[] = {
      {"notepad", "notepad.exe"}, {"tool.bat", "tool.exe"}, {"TOOL.EXE", "TOOL.EXE"}, {"", ".exe"}, {"a.b.c", "a.b.exe"}};
  for (const auto& [typed, name] : cases) {
    SetName(typed);
    EXPECT_EQ(List().Items()[0].caption, name) << typed;
  }
  // A name edited in the list itself is taken as it is.
  List().EditItem(0, "inplace");
  // The new row is selected, so an edit made in the list also shows in the name field, here
  // without .exe being added.
  EXPECT_EQ(h.C("Ledit22").Text(), "inplace");
  EXPECT_EQ(List().Items()[0].caption, "inplace");
}

TEST_F(AppPathsPageTest, DeletingThenAddingTheSameNameGivesAFreshKey) {
  h.SetSz(Root::LocalMachine, Entry("app.exe"), "", "C:\\old\\app.exe");
  h.SetSz(Root::LocalMachine, Entry("app.exe"), "Path", "C:\\old");
  // The subkey makes this entry a tree, so deleting it has to take more than a leaf key.
  h.SetSz(Root::LocalMachine, Entry("app.exe") + "\\SupportedProtocols", "http", "");
  h.SetSz(Root::LocalMachine, Entry("keep.exe"), "", "C:\\keep.exe");
  Show();
  List().SetItemIndex(0);
  // Answering No must leave both the rows and the pending deletions as they were.
  h.dialogs.QueueAnswer(ui::MessageResult::No);
  h.C("BitBtn24").Click();
  EXPECT_EQ(h.LastMessage(), "Are you sure to delete selected item?");
  EXPECT_EQ(List().Items().size(), 2u);
  EXPECT_TRUE(h.C("AppDel").Items().empty());

  h.dialogs.QueueAnswer(ui::MessageResult::Yes);
  h.C("BitBtn24").Click();
  EXPECT_EQ(h.C("AppDel").ItemCaptions(), std::vector<std::string>{"app.exe"});
  EXPECT_EQ(List().ItemIndex(), -1);
  h.C("BitBtn23").Click();
  // APP becomes APP.exe, the same key as app.exe because registry key names ignore case. Apply
  // must therefore delete first and write second, or it would remove the entry it has just stored.
  SetName("APP");
  h.C("Ledit23").SetText("C:\\new\\app.exe");
  Apply();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  EXPECT_EQ(h.GetSz(Root::LocalMachine, Entry("app.exe"), ""), "C:\\new\\app.exe");
  // The old Path value and the subkey are gone, so the key was made anew and not merely
  // overwritten.
  EXPECT_EQ(h.Get(Root::LocalMachine, Entry("app.exe"), "Path"), std::nullopt);
  EXPECT_FALSE(h.KeyExists(Root::LocalMachine, Entry("app.exe") + "\\SupportedProtocols"));
  // Apply empties the pending deletions; otherwise the second Apply below would delete app.exe
  // again.
  EXPECT_TRUE(h.C("AppDel").Items().empty());

  // A renamed row is written under its new name; the old key stays.
  List().SetItemIndex(0);
  // Row 0 is keep.exe: the deleted row stood above it, and the new row was added below.
  SetName("kept2");
  Apply();
  EXPECT_EQ(h.GetSz(Root::LocalMachine, Entry("keep.exe"), ""), "C:\\keep.exe");
  EXPECT_EQ(h.GetSz(Root::LocalMachine, Entry("kept2.exe"), ""), "C:\\keep.exe");
}

TEST_F(AppPathsPageTest, ANameThatIsNotAFileNameStopsApplyBeforeAnythingIsWritten) {
  h.SetSz(Root::LocalMachine, Entry("gone.exe"), "", "C:\\gone.exe");
  h.SetSz(Root::LocalMachine, "Software\\Other", "", "untouched");
  Show();
  List().SetItemIndex(0);
  h.dialogs.QueueAnswer(ui::MessageResult::Yes);
  h.C("BitBtn24").Click();
  h.C("BitBtn23").Click();
  List().EditItem(0, "..\\..\\..\\Other");
  h.C("BitBtn23").Click();
  List().EditItem(1, "");
  h.dialogs.QueueAnswer(ui::MessageResult::Yes);
  h.C("BitBtn24").Click();  // an empty name in the deletions never means the App Paths key itself
  List().EditItem(0, "plain.exe");
  Apply();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  // An entry path with an empty name ends at the parent key, where deleting the tree would take
  // all the entries with it.
  EXPECT_TRUE(h.KeyExists(Root::LocalMachine, kAppPaths));
  EXPECT_EQ(h.GetSz(Root::LocalMachine, Entry("plain.exe"), ""), "< Path 1 >");

  List().EditItem(0, "sub\\evil.exe");
  Apply();
  EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Error);
  EXPECT_NE(h.LastMessage().find("sub\\evil.exe"), std::string::npos) << h.LastMessage();
  // A backslash separates keys, so this name would have made a key sub with evil.exe below it.
  // That sub does not exist shows that names are checked before the writing starts.
  EXPECT_FALSE(h.KeyExists(Root::LocalMachine, Entry("sub")));
  EXPECT_EQ(h.GetSz(Root::LocalMachine, "Software\\Other", ""), "untouched");
}

TEST_F(AppPathsPageTest, DroppedExecutablesAndShortcutsToThemBecomeRows) {
  FakeFiles files;
  ::testing::NiceMock<MockShell> shell;
  h.platform.files = &files;
  h.platform.shell = &shell;
  // A folder can also have a name ending in .exe, so the name alone does not decide whether a
  // dropped item becomes a row.
  files.AddFolder("C:\\dir.exe");
  ON_CALL(shell, ResolveShortcut("C:\\Desktop\\Editor.lnk")).WillByDefault(::testing::Return("C:\\Apps\\editor.exe"));
  Show();
  h.form.Drop({"C:\\dir.exe", "C:\\notes.txt", "C:\\Desktop\\Editor.lnk", "D:\\Games\\Play.EXE"});
  // The shortcut gives way to its target: both the name editor.exe and the path come from what it
  // resolves to. The folder and the text file add nothing.
  EXPECT_EQ(Rows(), (std::vector<std::pair<std::string, std::string>>{{"editor.exe", "C:\\Apps\\editor.exe"},
                                                                      {"Play.EXE", "D:\\Games\\Play.EXE"}}));
  // After a drop the last row added is selected.
  EXPECT_EQ(List().ItemIndex(), 1);
}

TEST_F(AppPathsPageTest, EntriesOfThe32BitViewAreMarkedAndStayInTheirView) {
  using Rows_ = std::vector<std::pair<std::string, std::string>>;
  h.SetSz(Root::LocalMachine, Entry("both.exe"), "", "C:\\64\\both.exe");
  h.SetSz(Root::LocalMachine, Entry("tool.exe"), "", "C:\\tool.exe");
  h.SetSz(Root::LocalMachine, Wow32Entry("both.exe"), "", "C:\\32\\both.exe");
  h.SetSz(Root::LocalMachine, Wow32Entry("old.exe"), "", "C:\\32\\old.exe");
  Show();  // no 32-bit view: a Wow6432Node key is no App Paths key
  EXPECT_EQ(Rows(), (Rows_{{"both.exe", "C:\\64\\both.exe"}, {"tool.exe", "C:\\tool.exe"}}));
  h.backend.AddWow32View();
  Refresh();
  // Native rows come first and 32-bit rows after them. The mark tells the two both.exe entries
  // apart, which have the same name but different paths.
  EXPECT_EQ(Rows(), (Rows_{{"both.exe", "C:\\64\\both.exe"},
                           {"tool.exe", "C:\\tool.exe"},
                           {"both.exe (32-bit)", "C:\\32\\both.exe"},
                           {"old.exe (32-bit)", "C:\\32\\old.exe"}}));

  // The name field edits the name alone; the row keeps its mark and its view.
  List().SetItemIndex(3);
  EXPECT_EQ(h.C("Ledit22").Text(), "old.exe");
  SetName("new");
  EXPECT_EQ(List().Items()[3].caption, "new.exe (32-bit)");
  h.C("Ledit23").SetText("C:\\32\\new.exe");
  List().EditItem(3, "edited.exe (32-bit)");
  EXPECT_EQ(h.C("Ledit22").Text(), "edited.exe");
  // An edit may leave out the mark, which is then put back. Editing a caption thus cannot move a
  // row to the other view.
  List().EditItem(3, "bare.exe");
  EXPECT_EQ(List().Items()[3].caption, "bare.exe (32-bit)");

  // A deleted 32-bit row takes that view's key; a new row goes to the native view.
  List().SetItemIndex(2);
  h.dialogs.QueueAnswer(ui::MessageResult::Yes);
  h.C("BitBtn24").Click();
  h.C("BitBtn23").Click();
  Apply();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  // The path typed while the row was called new.exe has followed it through two more renames.
  EXPECT_EQ(h.GetSz(Root::LocalMachine, Wow32Entry("bare.exe"), ""), "C:\\32\\new.exe");
  EXPECT_FALSE(h.KeyExists(Root::LocalMachine, Entry("bare.exe")));
  // As in the native view, a rename writes a new key and leaves the old one in place.
  EXPECT_EQ(h.GetSz(Root::LocalMachine, Wow32Entry("old.exe"), ""), "C:\\32\\old.exe");
  EXPECT_FALSE(h.KeyExists(Root::LocalMachine, Wow32Entry("both.exe")));
  // The deleted row shares its name with this native entry, so a pending deletion has to remember
  // its view as well as its name.
  EXPECT_EQ(h.GetSz(Root::LocalMachine, Entry("both.exe"), ""), "C:\\64\\both.exe");
  // Three rows were left after the deletion, so the added one is the fourth and takes 4 as its
  // number.
  EXPECT_EQ(h.GetSz(Root::LocalMachine, Entry("MyApp4.exe"), ""), "< Path 4 >");
  EXPECT_FALSE(h.KeyExists(Root::LocalMachine, Wow32Entry("MyApp4.exe")));

  // Where the views share the key, each entry is one row, unmarked.
  h.backend.ShareBetweenViews(Root::LocalMachine, kAppPaths);
  Refresh();
  // Listing both views of one shared key would show each entry twice. MyApp4.exe stands between
  // both.exe and tool.exe, so the order ignores case.
  EXPECT_EQ(Rows(), (Rows_{{"both.exe", "C:\\64\\both.exe"},
                           {"MyApp4.exe", "< Path 4 >"},
                           {"tool.exe", "C:\\tool.exe"}}));
}

}  // namespace
}  // namespace veltrix::testing
