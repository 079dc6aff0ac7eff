/*
 * Checks the shared editing helpers on a page built by hand: edits that open a file or folder
 * dialog, edits that turn typed marks into signs, and editors bound to the selected row of a list.
 * Each test feeds keys, focus changes or selections to controls and compares their text, the
 * change events and the dialogs shown. Dialog answers are queued before the action that asks for
 * them.
 */
#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "pages/shared/browse_edit.h"
#include "pages/shared/list_editors.h"
#include "pages/shared/trademark_edit.h"

namespace veltrix::testing {
namespace {

struct PageEditorsTest : ::testing::Test {
  // The order is needed for construction: the page is built from the form and the controls from
  // the page.
  FormHarness h;
  pages::Page page{h.form, 99};
  ui::Control file{page, "FileEdit", ui::ControlKind::Edit};
  ui::Control folder{page, "FolderEdit", ui::ControlKind::Edit};
  int changes = 0;
  void SetUp() override {
    pages::MakeBrowseEdit(h.form, file, pages::BrowseKind::File, "Icon files (*.ico)|*.ico|All files|*.*");
    pages::MakeBrowseEdit(h.form, folder, pages::BrowseKind::Folder);
    // One counter serves both edits, so a test resets it before each action it measures.
    file.OnChange = folder.OnChange = [this] { ++changes; };
  }
};

TEST_F(PageEditorsTest, EnterInABrowseEditRunsItsDialogAndTakesTheChosenPath) {
  struct Case {
    // A pointer to member lets the constant table name a control of the fixture; the loop resolves
    // it against the running test object.
    ui::Control PageEditorsTest::*edit;
    const char* key;
    std::optional<std::string> choice;  // nullopt: the dialog is cancelled
    const char* type;                   // the dialog shown, "" for none
    const char* filter;
    const char* title;
    const char* text_after;
  };
  const Case cases[] = {
      {&PageEditorsTest::file, "Enter", "C:\\icons\\a.ico", "open", "Icon files (*.ico)|*.ico|All files|*.*",
       "Open file", "C:\\icons\\a.ico"},
      {&PageEditorsTest::file, "Enter", std::nullopt, "open", "Icon files (*.ico)|*.ico|All files|*.*", "Open file",
       "C:\\start"},
      {&PageEditorsTest::file, "a", "C:\\unused", "", "", "", "C:\\start"},
      {&PageEditorsTest::folder, "Enter", "D:\\chosen", "folder", "", "Select folder", "D:\\chosen"},
      {&PageEditorsTest::folder, "Enter", std::nullopt, "folder", "", "Select folder", "C:\\start"},
      {&PageEditorsTest::folder, "Space", "C:\\unused", "", "", "", "C:\\start"},
  };
  for (const auto& c : cases) {
    ui::Control& edit = this->*c.edit;
    edit.SetText("C:\\start");
    h.dialogs.file_dialogs.clear();
    // Queued only when a dialog is expected, since an unused choice would wait in the queue and
    // could answer the dialog of a later case.
    if (*c.type != '\0') h.dialogs.QueueChoice(c.choice);
    // Reset after SetText, because setting the text raises a change event of its own.
    changes = 0;
    edit.KeyDown(c.key);
    const std::string what = edit.Name() + " " + c.key;
    EXPECT_EQ(edit.Text(), c.text_after) << what;
    // A chosen path raises exactly one change event; a cancelled dialog or another key raises
    // none.
    EXPECT_EQ(changes, edit.Text() == "C:\\start" ? 0 : 1) << what;
    if (*c.type == '\0') {
      EXPECT_TRUE(h.dialogs.file_dialogs.empty()) << what;
      continue;
    }
    ASSERT_EQ(h.dialogs.file_dialogs.size(), 1u) << what;
    const auto& shown = h.dialogs.file_dialogs[0];
    EXPECT_EQ(shown.type, c.type) << what;
    EXPECT_EQ(shown.request.filter, c.filter) << what;
    EXPECT_EQ(shown.request.title, c.title) << what;
    EXPECT_EQ(shown.request.initial, "C:\\start") << what;
  }
  EXPECT_EQ(file.Browse(), ui::BrowseMode::File);
  EXPECT_EQ(folder.Browse(), ui::BrowseMode::Folder);
}

TEST_F(PageEditorsTest, LeavingATrademarkEditPutsInTheSignsAndRunsItsChangeHandler) {
  ui::Control edit{page, "TmEdit", ui::ControlKind::Edit};
  pages::MakeTrademarkEdit(edit);
  std::vector<std::string> seen;
  edit.OnChange = [&] { seen.push_back(edit.Text()); };
  edit.SetText("Veltrix(TM) (c) 2026 (R)(tM)");
  edit.Leave();
  EXPECT_EQ(edit.Text(), "Veltrix\u2122 \u00a9 2026 \u00ae\u2122");
  // One event comes from SetText and one from Leave: the four marks are replaced together, in any
  // letter case, and reported once.
  EXPECT_EQ(seen.size(), 2u);
  edit.Leave();  // nothing left to replace: no change event
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(PageEditorsTest, RowEditorsShowTheSelectedRowInEditsAndDropDownsAndAskBeforeDeleting) {
  ui::Control list{page, "List", ui::ControlKind::ListView};
  ui::Control name{page, "Name", ui::ControlKind::Edit};
  ui::Control place{page, "Place", ui::ControlKind::ComboBox};
  ui::Control remove{page, "Remove", ui::ControlKind::Button};
  place.SetItemCaptions({"Here", "There"});
  // Column 0 is the caption and column n is sub item n - 1, so Place edits the second sub item.
  pages::RowEditors editors(h.form, list, {{&name, 0}, {&place, 2}}, &remove);
  editors.AddRow(pages::NumberedRow({{"n", ""}, {"c", ""}}, 1));
  // AddRow also selects the new row, which is why the edit shows its caption at once. The number 1
  // is appended to the given texts, giving "n1" and "c1".
  EXPECT_EQ(name.Text(), "n1");
  EXPECT_EQ(place.ItemIndex(), -1) << "a text none of the items is no selection";
  // Picking an item writes its caption back to the selected row without any further call.
  place.SetItemIndex(1);
  EXPECT_EQ(list.Items()[0].sub_items, (std::vector<std::string>{"c1", "There"}));
  editors.AddRow({"other", {"x", "Here"}});
  list.SetItemIndex(0);
  // Selecting the first row again must bring back "There", not keep the "Here" of the row added
  // last.
  EXPECT_EQ(place.ItemIndex(), 1);

  const std::string question = "Are you sure to delete selected item?";
  h.dialogs.QueueAnswer(ui::MessageResult::No);
  // An answer of No returns an empty result and keeps both rows.
  EXPECT_FALSE(editors.DeleteSelected(question));
  EXPECT_EQ(list.Items().size(), 2u);
  EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Warning);
  h.dialogs.QueueAnswer(ui::MessageResult::Yes);
  auto removed = editors.DeleteSelected(question);
  ASSERT_TRUE(removed);
  EXPECT_EQ(removed->caption, "n1");
  EXPECT_EQ(h.dialogs.messages.back().text, question);
  EXPECT_EQ(list.ItemCaptions(), std::vector<std::string>{"other"});
  // One row is left, but deleting selects no other, so the editors and the button are disabled
  // rather than bound to a row the user did not choose.
  EXPECT_FALSE(name.Enabled());
  EXPECT_FALSE(place.Enabled());
  EXPECT_FALSE(remove.Enabled());
  EXPECT_EQ(place.ItemIndex(), -1);
}

}  // namespace
}  // namespace veltrix::testing
