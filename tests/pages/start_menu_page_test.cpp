/*
 * Checks the page that registers a custom Start menu item: its texts, icon and target go to a
 * class key under ClassesRoot, and its flags to a policies key under CurrentUser. The tests fill
 * in controls or registry values, click the page's Apply, Refresh or Defaults button, and compare
 * the other side. Fake files and a mock shell decide which paths exist, which icons can be loaded
 * and what may be launched, so the preview and its click can be followed without a real desktop.
 */
#include "pages/tweaks/start_menu_page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "support/fake_platform.h"

namespace veltrix::testing {
namespace {

using registry::Root;
namespace ValueType = registry::ValueType;
using ::testing::_;
using ::testing::Return;

constexpr const char* kClass = "CLSID\\{2559a1f6-21d7-11d4-bdaf-00c04f60b9f0}";
constexpr const char* kPolicies = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* kIconFilter =
    "Icon files (*.ico,*.exe,*.dll,*.cpl,*.ocx)|*.ico;*.exe;*.dll;*.cpl;*.ocx|All files|*.*";
// The sub key is appended as it is, so it must bring its own leading backslash; without an
// argument the class key itself is returned.
std::string ClassKey(const char* sub = "") { return std::string(kClass) + sub; }

struct StartMenuPageTest : ::testing::Test {
  FormHarness h;
  FakeFiles files;
  ::testing::NiceMock<MockShell> shell;
  void SetUp() override {
    // The fakes replace the harness services before any test shows the page, so the page never
    // works without them here.
    h.platform.files = &files;
    h.platform.shell = &shell;
    files.Add("C:\\icons\\app.exe");
    files.Add("C:\\icons\\a,b.ico");
    files.AddFolder("C:\\icons");
    // app.exe holds three icons, a,b.ico one.
    ON_CALL(shell, LoadIcon(_, _)).WillByDefault([](const std::string& file, int index) {
      // Files are matched by exact path and other files hold no icons. Valid indexes run from 0 to
      // count - 1, so app.exe answers for 0, 1 and 2 but not for 3.
      const int count = file == "C:\\icons\\app.exe" ? 3 : file == "C:\\icons\\a,b.ico" ? 1 : 0;
      return index >= 0 && index < count ? std::optional(platform::IconImage{1, 1, {0xff000000u}}) : std::nullopt;
    });
  }
  void Show() { h.form.ShowPage(2); }
  void Refresh() { h.C("BitBtn10").Click(); }
  void Apply() { h.C("BitBtn5").Click(); }
  std::optional<registry::RegValue> Get(const std::string& key, const char* name) {
    return h.Get(Root::ClassesRoot, key, name);
  }
};

TEST_F(StartMenuPageTest, ApplyWritesTheWholeRegistrationAndTheFlagsWithTheirTypes) {
  Show();
  h.C("LEdit1").SetText("My Item");
  h.C("LEdit2").SetText("Opens my things");
  h.C("LEdit3").SetText("Things");
  h.C("LEdit4").SetText("C:\\things");
  // The path and the number are two controls but one stored value: this path and the 2 below
  // become "C:\icons\app.exe,2".
  h.C("Ledit5").SetText("C:\\icons\\app.exe");
  h.C("SpinEdit2").SetValue(2);
  h.C("CheckBox6").SetChecked(true);
  Apply();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  struct Row {
    std::string key;
    const char* name;
    std::uint32_t type;
    std::string data;
  };
  // An empty name stands for the default value of a key. Some rows come from the edits above;
  // others, such as the server path and the threading model, are fixed texts that Apply must write
  // whatever was typed.
  const Row rows[] = {
      {ClassKey(), "", ValueType::Sz, "My Item"},
      {ClassKey(), "InfoTip", ValueType::Sz, "Opens my things"},
      {ClassKey("\\DefaultIcon"), "", ValueType::Sz, "C:\\icons\\app.exe,2"},
      {ClassKey("\\InProcServer32"), "", ValueType::ExpandSz, "%SystemRoot%\\system32\\shdocvw.dll"},
      {ClassKey("\\InProcServer32"), "ThreadingModel", ValueType::Sz, "Apartment"},
      {ClassKey("\\Instance"), "CLSID", ValueType::Sz, "{3f454f0e-42ae-4d7c-8ea3-328250d6e272}"},
      {ClassKey("\\Instance\\InitPropertyBag"), "CLSID", ValueType::Sz, "{13709620-C279-11CE-A49E-444553540000}"},
      {ClassKey("\\Instance\\InitPropertyBag"), "Method", ValueType::Sz, "ShellExecute"},
      {ClassKey("\\Instance\\InitPropertyBag"), "Command", ValueType::Sz, "Things"},
      {ClassKey("\\Instance\\InitPropertyBag"), "Param1", ValueType::Sz, "C:\\things"},
      {ClassKey("\\Shellex\\ContextMenuHandlers\\{2559a1f6-21d7-11d4-bdaf-00c04f60b9f0}"), "", ValueType::Sz, ""},
      {ClassKey("\\Shellex\\MayChangeDefaultMenu"), "", ValueType::Sz, ""},
  };
  for (const auto& row : rows) {
    auto v = Get(row.key, row.name);
    // Existence is asserted separately because some expected texts are empty: a value that is
    // present but empty passes, a missing one does not. It also guards the dereferences below.
    ASSERT_TRUE(v) << row.key << " " << row.name;
    EXPECT_EQ(v->type, row.type) << row.key << " " << row.name;
    EXPECT_EQ(registry::DecodeRegString(v->data), row.data) << row.key << " " << row.name;
  }
  auto attributes = Get(ClassKey("\\ShellFolder"), "Attributes");
  ASSERT_TRUE(attributes);
  EXPECT_EQ(attributes->type, ValueType::Dword);
  // Compared as bytes, which also fixes the size: a Dword zero takes exactly four.
  EXPECT_EQ(attributes->data, (std::vector<std::uint8_t>{0, 0, 0, 0}));
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kPolicies, "NoRun"), 1u);
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kPolicies, "NoClose"), 0u);

  // Empty edits still write every value; an unchecked flag writes 0.
  h.C("BitBtn9").Click();  // Defaults
  Apply();
  // With an empty path and index 0, the joined icon reference is just the comma and the number.
  EXPECT_EQ(h.GetSz(Root::ClassesRoot, ClassKey("\\DefaultIcon"), ""), ",0");
  EXPECT_EQ(h.GetSz(Root::ClassesRoot, ClassKey(), ""), "");
  EXPECT_EQ(h.GetSz(Root::ClassesRoot, ClassKey("\\Instance\\InitPropertyBag"), "Param1"), "");
  EXPECT_EQ(h.GetDword(Root::CurrentUser, kPolicies, "NoRun"), 0u);
}

TEST_F(StartMenuPageTest, LoadSplitsTheIconReferenceAtTheLastComma) {
  struct Case {
    const char* stored;
    const char* path;
    int index;
    bool error;
  };
  // The cases run in order on one page and build on each other. The text without a comma keeps
  // app.exe and 2 from the case before it, and the failing "abc" keeps y.dll and 256. Splitting at
  // the last comma keeps the comma inside "a,b.ico" in the path.
  const Case cases[] = {
      {"C:\\icons\\a,b.ico,0", "C:\\icons\\a,b.ico", 0, false},
      {"C:\\icons\\app.exe,2", "C:\\icons\\app.exe", 2, false},
      {"no comma at all", "C:\\icons\\app.exe", 2, false},  // the edits stay as they were
      {"C:\\x.dll,-5", "C:\\x.dll", 0, false},               // clamped to the spin box's range
      {"C:\\y.dll,999", "C:\\y.dll", 256, false},
      {"C:\\z.dll,abc", "C:\\y.dll", 256, true},  // conversion error: the path is not taken
  };
  h.SetSz(Root::ClassesRoot, ClassKey("\\Instance\\InitPropertyBag"), "Param1", "C:\\target");
  Show();
  for (const auto& c : cases) {
    h.SetSz(Root::ClassesRoot, ClassKey("\\DefaultIcon"), "", c.stored);
    // A marker that shows how far the load got: a full load replaces it with the stored target,
    // while a conversion error stops the load before this edit is reached.
    h.C("LEdit4").SetText("typed");
    // Cleared so that an earlier error message cannot be taken for one from this load.
    h.dialogs.messages.clear();
    Refresh();
    EXPECT_EQ(h.C("Ledit5").Text(), c.path) << c.stored;
    EXPECT_EQ(h.C("SpinEdit2").Value(), c.index) << c.stored;
    EXPECT_EQ(h.C("LEdit4").Text(), c.error ? "typed" : "C:\\target") << c.stored;
    EXPECT_EQ(h.LastMessage(), c.error ? "'abc' is not a valid integer value" : "") << c.stored;
  }
  // What was loaded is what Apply writes back (the clamped number).
  Apply();
  // The failed last case left the edits at y.dll and 256, so Apply stores 256 and not the 999 that
  // was once read.
  EXPECT_EQ(h.GetSz(Root::ClassesRoot, ClassKey("\\DefaultIcon"), ""), "C:\\y.dll,256");
}

TEST_F(StartMenuPageTest, LoadWithoutTheClassKeyKeepsTheEditsAndStillReadsTheFlags) {
  // The value 7 checks that a flag need not be exactly 1 to tick its box.
  h.SetDword(Root::CurrentUser, kPolicies, "NoClose", 7);
  Show();
  h.C("LEdit1").SetText("kept");
  h.C("SpinEdit2").SetValue(5);
  Refresh();
  EXPECT_EQ(h.C("LEdit1").Text(), "kept");
  EXPECT_EQ(h.C("SpinEdit2").Value(), 5);
  // No value is stored for this flag, and a missing one reads as unticked.
  EXPECT_FALSE(h.C("CheckBox6").Checked());
  EXPECT_TRUE(h.C("CheckBox7").Checked());
  EXPECT_FALSE(h.KeyExists(Root::ClassesRoot, kClass)) << "Load creates nothing";
}

TEST_F(StartMenuPageTest, ThePreviewShowsAnIconOnlyForAnExistingFileThatHasIt) {
  struct Case {
    const char* path;
    int index;
    bool shown;
  };
  // Index 3 is one past the last icon of app.exe, and "C:\icons" exists but is a folder. The last
  // case follows an empty path, so it also checks that a hidden preview comes back.
  const Case cases[] = {
      {"C:\\icons\\app.exe", 0, true},  {"C:\\icons\\app.exe", 2, true},  {"C:\\icons\\app.exe", 3, false},
      {"C:\\icons\\a,b.ico", 0, true},  {"C:\\icons\\none.exe", 0, false}, {"C:\\icons", 0, false},
      {"", 0, false},                   {"C:\\icons\\app.exe", 1, true},
  };
  Show();
  auto& image = h.C("Image3");
  EXPECT_FALSE(image.Visible());
  for (const auto& c : cases) {
    h.C("Ledit5").SetText(c.path);
    h.C("SpinEdit2").SetValue(c.index);  // the index alone redraws too
    EXPECT_EQ(image.Visible(), c.shown) << c.path << " " << c.index;
    // A hidden preview must also drop its icon, so that no reference to the former file remains.
    if (c.shown) EXPECT_EQ(image.Icon(), (ui::IconRef{c.path, c.index}));
    else EXPECT_FALSE(image.Icon());
  }
}

TEST_F(StartMenuPageTest, CaptionAndTipFollowIntoThePreviewAndItsClickOpensTheTarget) {
  Show();
  h.C("LEdit1").SetText("Tools (tm)");
  h.C("LEdit1").Leave();
  // The signs are put in when the edit is left, and the preview caption must follow that
  // replacement as well as the typing.
  EXPECT_EQ(h.C("Label12").Caption(), "Tools \u2122");
  h.C("LEdit2").SetText("tip");
  EXPECT_EQ(h.C("Label12").Hint(), "tip");

  files.Add("C:\\things\\run.exe");
  h.C("LEdit4").SetText("C:\\things\\run.exe");
  // Set before the click, as gMock requires. It allows one launch of this target only, so trying
  // to launch the missing file further down would fail the test.
  EXPECT_CALL(shell, Launch(::testing::Field(&platform::LaunchRequest::target, "C:\\things\\run.exe")));
  h.C("Label12").Click();
  EXPECT_EQ(h.LastMessage(), "");
  h.C("LEdit4").SetText("C:\\missing.exe");
  h.C("Label12").Click();
  // The path is checked before the shell is asked, so a missing target ends in an error message
  // without a launch.
  EXPECT_EQ(h.LastMessage(), "C:\\missing.exe can't be opened. Check the path or file name.");
  EXPECT_EQ(h.dialogs.messages.back().kind, ui::MessageKind::Error);
}

TEST_F(StartMenuPageTest, FileAndFolderButtonsFillTheTargetAndCancelChangesNothing) {
  Show();
  h.dialogs.QueueChoice("C:\\a.txt");
  h.C("Button9").Click();
  EXPECT_EQ(h.C("LEdit4").Text(), "C:\\a.txt");
  EXPECT_EQ(h.dialogs.file_dialogs.back().request.filter, "All files (*.*)|*.*");
  EXPECT_EQ(h.dialogs.file_dialogs.back().request.title, "Open file");
  h.dialogs.QueueChoice("D:\\docs");
  h.C("Button21").Click();
  EXPECT_EQ(h.C("LEdit4").Text(), "D:\\docs");
  EXPECT_EQ(h.dialogs.file_dialogs.back().type, "folder");
  // A queued nullopt stands for a cancelled dialog; the folder chosen before must stay in the
  // edit.
  h.dialogs.QueueChoice(std::nullopt);
  h.C("Button9").Click();
  EXPECT_EQ(h.C("LEdit4").Text(), "D:\\docs");
}

// Every edit of these pages that browses or takes trade-mark signs.
TEST(PageEditsTable, BrowseAndTrademarkEditsOfTheStartMenuAndExplorerPages) {
  FormHarness h;
  struct Browse {
    const char* page;
    const char* edit;
    const char* filter;
  };
  for (const Browse& b : {Browse{"startmenu", "Ledit5", kIconFilter}, Browse{"explorer", "Ledit8", "All files|*.*"}}) {
    h.form.ShowPage(pages::FindPage(b.page)->id);
    auto& edit = h.C(b.edit);
    // Enabled by hand so that the check does not depend on the state in which the page leaves the
    // edit.
    edit.SetEnabled(true);
    edit.SetText("C:\\old");
    h.dialogs.QueueChoice("C:\\new.ico");
    edit.KeyDown("Enter");
    EXPECT_EQ(edit.Text(), "C:\\new.ico") << b.edit;
    EXPECT_EQ(h.dialogs.file_dialogs.back().request.filter, b.filter) << b.edit;
    EXPECT_EQ(h.dialogs.file_dialogs.back().request.initial, "C:\\old") << b.edit;
    // The count is taken after Enter has opened its dialog; another key must leave it unchanged.
    const auto shown = h.dialogs.file_dialogs.size();
    edit.KeyDown("x");
    EXPECT_EQ(h.dialogs.file_dialogs.size(), shown) << b.edit;
  }
  h.form.ShowPage(2);
  for (const char* name : {"LEdit1", "LEdit2", "LEdit3"}) {
    h.C(name).SetText("(C) (R) (Tm)");
    h.C(name).Leave();
    EXPECT_EQ(h.C(name).Text(), "\u00a9 \u00ae \u2122") << name;
  }
  // This edit holds the target path, where replacing "(c)" would change which file is meant.
  h.C("LEdit4").SetText("(c)");
  h.C("LEdit4").Leave();
  EXPECT_EQ(h.C("LEdit4").Text(), "(c)") << "not a trade-mark edit";
}

}  // namespace
}  // namespace veltrix::testing
