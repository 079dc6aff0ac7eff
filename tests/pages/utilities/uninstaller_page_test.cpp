/*
 * Drives the uninstaller page through the whole form, with a mock shell that records launches and
 * a fake file store. A test seeds Uninstall entries, shows page 12, picks a program in the list
 * and reads or edits its recorded values in the details. Uninstall runs the command as the details
 * show it, while Apply writes edited details back to the entry's key. Dialog answers and launch
 * expectations must be set up before the click that uses them. The parser for icon locations is
 * tested on its own, without the form.
 */
#include "pages/utilities/uninstaller_page.h"

#include <gtest/gtest.h>

#include "app/form_harness.h"
#include "pages/utilities/icon_location.h"
#include "routines/convert.h"
#include "support/fake_platform.h"

namespace veltrix::testing {
namespace {

using registry::RegValue;
using registry::Root;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

constexpr const char* kUninstall = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
// The 32-bit view's Uninstall key as the native view reaches it.
constexpr const char* kWow32Uninstall = "Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall";

// Compares these three fields of a launch request and nothing else, so a failed expectation points
// to the verb, the target or the parameters.
MATCHER_P3(Request, verb, target, parameters, "") {
  return arg.verb == verb && arg.target == target && arg.parameters == parameters;
}

// The path is the same below either root, so the caller chooses between user and machine by the
// root it passes along.
std::string Entry(const std::string& name) { return std::string(kUninstall) + "\\" + name; }

struct UninstallerPageTest : ::testing::Test {
  FormHarness h;
  NiceMock<MockShell> shell;
  FakeFiles files;
  // The page reaches the shell and the files through the platform, so both are put in place before
  // a test shows it. NiceMock keeps calls without an expectation from printing warnings.
  void SetUp() override {
    h.platform.shell = &shell;
    h.platform.files = &files;
  }
  // Gives access to what no control shows, such as the key name behind a row and the number of
  // user entries.
  pages::UninstallerPage& Page() { return *dynamic_cast<pages::UninstallerPage*>(h.form.PageOf(12)); }
  ui::Control& List() { return h.C("ListBox2"); }
  ui::Control& Details() { return h.C("ListView2"); }
  void Show() { h.form.ShowPage(12); }
  void Refresh() { h.C("BitBtn10").Click(); }
  void Apply() { h.C("BitBtn5").Click(); }
  void Program(Root root, const std::string& key, const char* value, const std::string& text) {
    h.SetSz(root, Entry(key), value, text);
  }
  // Reading the value with at() makes a row without one throw instead of reading past the end.
  std::vector<std::pair<std::string, std::string>> DetailRows() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : Details().Items()) out.emplace_back(row.caption, row.sub_items.at(0));
    return out;
  }
};

// Display names run against the key names: A, b, c hold Yankee, Xray, Zeta, so sorting by display
// name would fail. "Quiet" must come after "c", which also rules out an order that puts capitals
// first.
TEST_F(UninstallerPageTest, TheListingOptionsChooseTheRootsAndHiddenEntries) {
  Program(Root::CurrentUser, "UserApp", "DisplayName", "User App");
  Program(Root::LocalMachine, "c", "DisplayName", "Zeta");
  Program(Root::LocalMachine, "A", "DisplayName", "Yankee");
  Program(Root::LocalMachine, "b", "DisplayName", "Xray");
  Program(Root::LocalMachine, "Quiet", "QuietDisplayName", "Quiet One");
  // With neither a display name nor a quiet one, this entry stays out of the list even when hidden
  // entries are shown.
  h.SetSz(Root::LocalMachine, Entry("Nameless"), "Publisher", "Nobody");
  Show();
  // Ordered by subkey name, the current user's entries first.
  EXPECT_EQ(List().ItemCaptions(), (std::vector<std::string>{"User App", "Yankee", "Xray", "Zeta"}));
  EXPECT_EQ(List().Caption(), "Installed Softwares: [4]");
  EXPECT_EQ(Page().CurrentUserEntryCount(), 1u);
  EXPECT_EQ(List().ItemIndex(), 0);

  struct Case {
    const char* click;
    std::vector<std::string> listed;
    std::size_t current_user_entries;
  };
  // Each click toggles an option and the next case starts from the result. Both roots begin
  // switched on: the first click takes the user's entries away, the second the machine's, and the
  // last two bring them back in the same order.
  const Case cases[] = {
      {"loCurrent", {"Yankee", "Xray", "Zeta", "Quiet One"}, 0},  // hidden shown too from here on
      {"loAll", {}, 0},
      {"loCurrent", {"User App"}, 1},
      {"loAll", {"User App", "Yankee", "Xray", "Zeta", "Quiet One"}, 1},
  };
  h.C("loHidden").Click();
  EXPECT_TRUE(h.C("loHidden").Checked());
  EXPECT_EQ(List().ItemCaptions(), (std::vector<std::string>{"User App", "Yankee", "Xray", "Zeta", "Quiet One"}));
  for (const auto& c : cases) {
    h.C(c.click).Click();
    EXPECT_EQ(List().ItemCaptions(), c.listed) << c.click;
    EXPECT_EQ(Page().CurrentUserEntryCount(), c.current_user_entries) << c.click;
    EXPECT_EQ(List().Caption(), "Installed Softwares: [" + std::to_string(c.listed.size()) + "]");
  }

  // Showing the page again keeps the list; Refresh rebuilds it.
  Program(Root::LocalMachine, "New", "DisplayName", "New App");
  // A row other than the first is selected, so a rebuilt list would show itself by a lost
  // selection as well as by a sixth row.
  List().SetItemIndex(2);
  h.form.ShowPage(11);
  Show();
  EXPECT_EQ(List().Items().size(), 5u);
  EXPECT_EQ(List().ItemIndex(), 2);
  Refresh();
  EXPECT_EQ(List().Items().size(), 6u);
}

// The keys run from App1000 to App1149. Equal digit counts make text order match number order, so
// row 149 must be App1149.
TEST_F(UninstallerPageTest, AnyNumberOfEntriesIsListed) {
  for (int i = 0; i < 150; ++i) Program(Root::LocalMachine, "App" + std::to_string(1000 + i), "DisplayName", "x");
  Show();
  EXPECT_EQ(List().Items().size(), 150u);
  List().SetItemIndex(149);
  // Key names run parallel to the rows, so a row's index finds its key even where, as here, the
  // display names are all the same.
  EXPECT_EQ(Page().UninstallKeyNames()[149], "App1149");
  EXPECT_EQ(Details().Items().size(), 1u);
}

TEST_F(UninstallerPageTest, DetailsShowTheRecordedValuesTheIconAndTheSizeWithTheUsersSeparator) {
  const std::string key = "Tool";
  Program(Root::LocalMachine, key, "DisplayName", "Tool 1.0");
  Program(Root::LocalMachine, key, "UninstallString", "C:\\Tool\\unins.exe /x");
  Program(Root::LocalMachine, key, "Publisher", "Maker");
  Program(Root::LocalMachine, key, "DisplayIcon", "\"C:\\Tool\\tool.exe\",1");
  Program(Root::LocalMachine, key, "HelpLink", "www.example.org");
  // An empty value gets no row, which is why "Readme" is absent from the expected details.
  Program(Root::LocalMachine, key, "Readme", "");
  // Grouped in threes with the user's separator from sThousand, 1234567 becomes "1.234.567". The
  // separator has to be seeded before Show, when the size is formatted.
  h.SetDword(Root::LocalMachine, Entry(key), "EstimatedSize", 1234567);
  h.SetSz(Root::CurrentUser, "Control Panel\\International", "sThousand", ".");
  files.Add("C:\\Tool\\tool.exe");
  // The quotes are stripped and the index split off before the shell is asked for the icon.
  // WillRepeatedly sets no limit on the calls.
  EXPECT_CALL(shell, LoadIcon("C:\\Tool\\tool.exe", 1)).WillRepeatedly(Return(platform::IconImage{1, 1, {0}}));
  Show();
  // The rows have the page's own order: the uninstall command was seeded before the publisher but
  // is listed after it.
  EXPECT_EQ(DetailRows(), (std::vector<std::pair<std::string, std::string>>{
                              {"Software Name", "Tool 1.0"},
                              {"Publisher", "Maker"},
                              {"Icon", "\"C:\\Tool\\tool.exe\",1"},
                              {"Help Link", "www.example.org"},
                              {"Uninstall Command", "C:\\Tool\\unins.exe /x"},
                              {"Estimated Size", "1.234.567 KB"},
                          }));
  EXPECT_TRUE(h.C("SoftIcon").Visible());
  EXPECT_EQ(h.C("SoftIcon").Icon(), (ui::IconRef{"C:\\Tool\\tool.exe", 1}));
  // The entry's row carries the same icon.
  EXPECT_EQ(List().Items()[0].icon, (ui::IconRef{"C:\\Tool\\tool.exe", 1}));
  EXPECT_EQ(h.C("SoftEditLabel").Caption(), "Software Name:");
  EXPECT_FALSE(h.C("Ledit18").Enabled());

  // "&Go" shows for links and URLs by label, and for any value holding http://.
  struct Go {
    int row;
    bool shown;
  };
  for (const Go& go : {Go{3, true}, Go{1, false}, Go{5, false}, Go{4, false}}) {
    Details().SetItemIndex(go.row);
    EXPECT_EQ(h.C("BitBtn18").Visible(), go.shown) << go.row;
  }
  Details().SetItemIndex(1);
  // Typing changes the selected row at once and decides again whether the button shows. The launch
  // then gets the row's whole text, including the words before the address.
  h.C("Ledit18").SetText("see http://maker.example");
  EXPECT_TRUE(h.C("BitBtn18").Visible());
  EXPECT_EQ(Details().Items()[1].sub_items[0], "see http://maker.example");
  EXPECT_CALL(shell, Launch(Request("open", "see http://maker.example", "")));
  h.C("BitBtn18").Click();

  // A text that does not name a whole-number index ends the details at the icon.
  Program(Root::LocalMachine, key, "DisplayIcon", "tool.exe,one");
  // The icon is the third detail. Its row is already added when "one" fails to convert, so name,
  // publisher and icon remain, and help link, command and size are missing.
  Refresh();
  EXPECT_EQ(h.LastMessage(), "'one' is not a valid integer value");
  EXPECT_EQ(Details().Items().size(), 3u);
  EXPECT_FALSE(h.C("SoftIcon").Visible());
}

TEST_F(UninstallerPageTest, EntriesOfBothViewsAreOneListAndEachWorksInItsOwnView) {
  Program(Root::CurrentUser, "z", "DisplayName", "User Z");
  Program(Root::LocalMachine, "b", "DisplayName", "Native B");
  Program(Root::LocalMachine, "D", "DisplayName", "Native D");
  // Writes through the native path, which reaches the 32-bit entries whether or not the backend
  // offers that view yet.
  const auto wow32 = [&](const std::string& key, const char* value, const std::string& text) {
    h.SetSz(Root::LocalMachine, std::string(kWow32Uninstall) + "\\" + key, value, text);
  };
  wow32("a", "DisplayName", "Old A");
  wow32("b", "DisplayName", "Old B");
  wow32("C", "DisplayName", "Old C");
  wow32("C", "Publisher", "Old Maker");
  wow32("C", "UninstallString", "C:\\Old\\unins.exe");
  Show();  // no 32-bit view: a Wow6432Node key is no Uninstall key
  EXPECT_EQ(List().ItemCaptions(), (std::vector<std::string>{"User Z", "Native B", "Native D"}));
  h.backend.AddWow32View();
  Refresh();
  // The user's entry leads although its key is "z". The machine's entries of both views are merged
  // by key name without regard to case: a, b, b, C, D. Where both have "b", the native one comes
  // first.
  EXPECT_EQ(List().ItemCaptions(),
            (std::vector<std::string>{"User Z", "Old A", "Native B", "Old B", "Old C", "Native D"}));
  EXPECT_EQ(Page().CurrentUserEntryCount(), 1u);

  // Row 4 is "Old C", whose key exists only in the 32-bit view. Details, command and Apply must
  // all use that view; a native lookup would find nothing.
  List().SetItemIndex(4);
  EXPECT_EQ(DetailRows(), (std::vector<std::pair<std::string, std::string>>{
                              {"Software Name", "Old C"},
                              {"Publisher", "Old Maker"},
                              {"Uninstall Command", "C:\\Old\\unins.exe"},
                          }));
  h.dialogs.QueueAnswer(ui::MessageResult::Yes);
  EXPECT_CALL(shell, Launch(Request("open", "cmd.exe", "/C \"C:\\Old\\unins.exe\"")));
  h.C("BitBtn17").Click();
  Details().SetItemIndex(1);
  h.C("Ledit18").SetText("New Maker");
  Apply();
  EXPECT_EQ(h.GetSz(Root::LocalMachine, std::string(kWow32Uninstall) + "\\C", "Publisher"), "New Maker");
  // Writing the publisher through the native view would have created this key, so its absence
  // shows that the edit did not go there.
  EXPECT_FALSE(h.KeyExists(Root::LocalMachine, Entry("C")));

  // Where the views share the key, each entry is listed once.
  h.backend.ShareBetweenViews(Root::LocalMachine, kUninstall);
  // The 32-bit view now leads to the native key, so the entries seeded below Wow6432Node drop out
  // and the three others appear once.
  Refresh();
  EXPECT_EQ(List().ItemCaptions(), (std::vector<std::string>{"User Z", "Native B", "Native D"}));
}

TEST(IconLocation, TheIndexFollowsTheLastComma) {
  struct Case {
    const char* text;
    const char* path;
    int index;
  };
  // Splitting at the last comma lets a path contain one: "C:\\x,y\\app.dll,-101" gives the index
  // -101 and keeps "x,y" whole. No comma, or nothing after it, means index 0, and a space before
  // the number is accepted.
  const Case cases[] = {
      {"\"C:\\a b\\app.exe\",1", "C:\\a b\\app.exe", 1},
      {"C:\\app.exe", "C:\\app.exe", 0},
      {"C:\\app.exe,", "C:\\app.exe", 0},
      {"C:\\x,y\\app.dll,-101", "C:\\x,y\\app.dll", -101},
      {"app.exe, 2", "app.exe", 2},
  };
  for (const auto& c : cases) {
    const auto icon = pages::ParseIconLocation(c.text);
    EXPECT_EQ(icon.path, c.path) << c.text;
    EXPECT_EQ(icon.index, c.index) << c.text;
  }
  // Text after the digits is an error; "1x" must not pass as 1.
  EXPECT_THROW(pages::ParseIconLocation("app.exe,1x"), routines::EConvertError);
}

TEST_F(UninstallerPageTest, UninstallRunsTheShownCommandAfterAskingOrSaysThereIsNone) {
  Program(Root::LocalMachine, "A", "DisplayName", "Alpha");
  Program(Root::LocalMachine, "A", "UninstallString", "\"C:\\Alpha\\unins.exe\" /S");
  Program(Root::LocalMachine, "B", "DisplayName", "Beta");
  Program(Root::LocalMachine, "B", "QuietUninstallString", "beta.exe /quiet");
  Show();
  // Row 1 is the uninstall command. It is edited but not applied, so the launch below shows that
  // the command comes from the details and not from the registry.
  Details().SetItemIndex(1);
  h.C("Ledit18").SetText("C:\\Alpha\\unins.exe /edited");
  h.dialogs.QueueAnswer(ui::MessageResult::No);
  // The ban on launches is checked and lifted right after the refused question, so that it covers
  // the No answer alone.
  EXPECT_CALL(shell, Launch(_)).Times(0);
  h.C("BitBtn17").Click();
  EXPECT_EQ(h.LastMessage(), "You are about to uninstall [Alpha], continue?");
  ::testing::Mock::VerifyAndClearExpectations(&shell);

  h.dialogs.QueueAnswer(ui::MessageResult::Yes);
  // The whole edited command is wrapped in one pair of quotes behind /C, so its argument stays
  // inside them.
  EXPECT_CALL(shell, Launch(Request("open", "cmd.exe", "/C \"C:\\Alpha\\unins.exe /edited\"")));
  h.C("BitBtn17").Click();

  // Beta records only a quiet command, which does not stand in for the missing one: a message
  // appears and no question is asked.
  List().SetItemIndex(1);
  h.C("BitBtn17").Click();
  EXPECT_EQ(h.LastMessage(), "Beta has no uninstall command");
}

TEST_F(UninstallerPageTest, ApplyWritesTheFirstTenDetailsAsTextAndRecreatesARemovedKey) {
  Program(Root::CurrentUser, "Mine", "DisplayName", "Mine");
  h.Set(Root::CurrentUser, Entry("Mine"), "Publisher", RegValue{registry::ValueType::ExpandSz,
                                                              registry::EncodeRegString("%USERNAME%")});
  Program(Root::CurrentUser, "Mine", "UninstallString", "old.exe");
  Show();
  Details().SetItemIndex(2);  // Uninstall Command: shown and run, never stored
  h.C("Ledit18").SetText("new.exe");
  Details().SetItemIndex(1);
  h.C("Ledit18").SetText("Me");
  // Removing the key after the load means that whatever is found in it later was written by Apply.
  // That is how the two missing values below show that neither the uninstall command nor the
  // display name is stored.
  h.backend.DeleteLeafKey(Root::CurrentUser, Entry("Mine"));
  h.dialogs.QueueAnswer(ui::MessageResult::Yes);  // removed outside: overwrite it with the list
  Apply();
  EXPECT_EQ(h.LastMessage(), "Changes applied successfully.");
  EXPECT_EQ(h.GetSz(Root::CurrentUser, Entry("Mine"), "Publisher"), "Me");
  EXPECT_EQ(h.Get(Root::CurrentUser, Entry("Mine"), "UninstallString"), std::nullopt);
  EXPECT_EQ(h.Get(Root::CurrentUser, Entry("Mine"), "DisplayName"), std::nullopt);

  // The only entry belongs to the current user, so switching that root off empties the list and
  // Apply has no program to write to.
  h.C("loCurrent").Click();  // nothing listed, nothing selected
  Apply();
  EXPECT_EQ(h.LastMessage(), "You must select a software first!");
}

}  // namespace
}  // namespace veltrix::testing
