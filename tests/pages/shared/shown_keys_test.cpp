// Pages that rewrite whole keys from a list: when another program changed
// those keys since the page showed them, Apply asks before writing the list
// over them; "No" writes nothing, claims nothing and shows the keys anew.
#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "ui/dialogs.h"

namespace veltrix::testing {
namespace {

using registry::Root;

constexpr const char* kQuestion =
    "Some of these entries were changed outside Veltrix since the page was shown. Overwrite them with this list?";

struct ListPage {
  const char* name;
  pages::PageId page;
  Root root;
  const char* key;    // a key the page's list is written to
  const char* value;  // a value of it the list shows
  const char* list;   // the list control showing it
};
constexpr ListPage kListPages[] = {
    {"StartupManager", 13, Root::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", "Tool",
     "ListView3"},
    {"AppPaths", 16, Root::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\tool.exe", "",
     "ListView4"},
    {"Explorer", 5, Root::ClassesRoot, "*\\Shell\\Tool\\Command", "", "ListView1"},
    {"Uninstaller", 12, Root::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tool",
     "Publisher", "ListView2"},
};

class ShownKeysTest : public ::testing::TestWithParam<ListPage> {
 protected:
  void SetUp() override {
    const ListPage& p = GetParam();
    h.SetSz(p.root, p.key, p.value, "C:\\shown.exe");
    if (p.page == 12) h.SetSz(p.root, p.key, "DisplayName", "Tool");
    h.form.ShowPage(p.page);
  }
  // Whether the page's list shows `text` anywhere in its rows.
  bool Shows(const std::string& text) {
    for (const auto& row : h.C(GetParam().list).Items()) {
      for (const auto& sub : row.sub_items) {
        if (sub == text) return true;
      }
    }
    return false;
  }
  std::optional<std::string> Stored() { return h.GetSz(GetParam().root, GetParam().key, GetParam().value); }
  FormHarness h;
};

TEST_P(ShownKeysTest, AnswerNoWritesNothingAndShowsTheKeysAnew) {
  ASSERT_TRUE(Shows("C:\\shown.exe"));
  h.SetSz(GetParam().root, GetParam().key, GetParam().value, "C:\\outside.exe");
  h.dialogs.QueueAnswer(ui::MessageResult::No);
  h.C("BitBtn5").Click();
  ASSERT_FALSE(h.dialogs.messages.empty());
  EXPECT_EQ(h.dialogs.messages.back().text, kQuestion);
  EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Warning);
  EXPECT_EQ(Stored(), "C:\\outside.exe");
  EXPECT_TRUE(Shows("C:\\outside.exe"));
}

TEST_P(ShownKeysTest, AnswerYesWritesTheListAndUnchangedKeysAskNothing) {
  h.SetSz(GetParam().root, GetParam().key, GetParam().value, "C:\\outside.exe");
  h.dialogs.QueueAnswer(ui::MessageResult::Yes);
  h.C("BitBtn5").Click();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  EXPECT_EQ(Stored(), "C:\\shown.exe");
  // The page's own writes are no outside change: the next Apply asks nothing.
  const std::size_t shown = h.dialogs.messages.size();
  h.C("BitBtn5").Click();
  EXPECT_EQ(h.dialogs.messages.size(), shown + 1);
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
}

INSTANTIATE_TEST_SUITE_P(ListPages, ShownKeysTest, ::testing::ValuesIn(kListPages),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace veltrix::testing
