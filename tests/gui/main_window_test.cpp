/*
 * Runs the whole window against an in-memory machine and checks it from three sides: the widgets,
 * the form model behind them, and what reaches the registry, the files and the shell. Tests act as
 * a user does, with clicks, keys and menu actions, or change the model and look at the widgets.
 * The machine lives as long as the test, so ending an app and starting another on it stands for a
 * restart. Pages and bar sections are built on first showing, so a test must open one before it
 * looks for its widgets. The application's style sheet and palette are shared by the tests in the
 * process.
 */
#include <gtest/gtest.h>
#include <QMenu>

#include <QAbstractItemView>
#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QTreeView>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QApplication>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolBox>
#include <QToolButton>
#include <QPushButton>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/form_model.h"
#include "formats/ini_file.h"
#include "gui/skin_palette.h"
#include "gui/veltrix_app.h"
#include "gui_test_platform.h"
#include "machine/host/exe_dir.h"
#include "pages/page_table.h"
#include "platform/registry/registry_text.h"
#include "prefs/skin_text.h"
#include "ui/control.h"
#include "ui/queued_dialogs.h"

namespace veltrix::testing {
namespace {

using registry::Root;
// The application data folder that RecordingShell reports for 0x1A, with the state file's name
// added.
constexpr const char* kIniPath = "C:\\users\\tester\\AppData\\Roaming\\Veltrix.ini";
constexpr const char* kExplorerPolicies = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";

// Holds one machine for the whole test. The registry and the files survive from one Start to the
// next, which is what the tests of saved state rely on.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh system keeps its menu delay under the desktop key.
    machine.registry.Create(Root::CurrentUser, "Control Panel\\Desktop")
        ->SetValue("MenuShowDelay", registry::RegValue{registry::ValueType::Sz, registry::EncodeRegString("400")});
  }
  std::unique_ptr<gui::VeltrixApp> Start() {
    // The lock belongs to the machine, not to the app, so its name stays held after an app is
    // gone. Without the release, a second Start in the same test would be refused.
    machine.lock.Release();
    auto app = gui::VeltrixApp::Start(machine.platform, [this](const std::string& t) { notices.push_back(t); },
                                      &dialogs);
    if (app) QTest::qWait(0);
    return app;
  }
  // A missing widget is recorded as a failure, but the test goes on with the null pointer. Where a
  // widget is expected to be absent, tests call findChild themselves.
  template <class W>
  W* Find(gui::VeltrixApp& app, const char* name) {
    W* w = app.Window().findChild<W*>(name);
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // A bar button, with its section opened first as a user opens it (a
  // section's buttons are made when it first opens).
  QPushButton* BarButton(gui::VeltrixApp& app, const char* name) {
    auto* bar = Find<QToolBox>(app, "ButtonBar");
    for (int i = 0; i < bar->count(); ++i) {
      // The section stays open after the search, so a test that needs a certain section must set
      // it after this call.
      bar->setCurrentIndex(i);
      if (auto* button = app.Window().findChild<QPushButton*>(name)) return button;
    }
    ADD_FAILURE() << name;
    return nullptr;
  }
  // Taken from the widget stack, so that it can be compared with the page id the form model
  // reports.
  QString ShownSheet(gui::VeltrixApp& app) { return Find<QStackedWidget>(app, "pc1")->currentWidget()->objectName(); }
  // The three buttons come first, then the three menu actions in the same order of commands, so
  // both halves should match. The cleanup page gives false, true, false twice: only Refresh is on.
  std::vector<bool> Commands(gui::VeltrixApp& app) {
    std::vector<bool> out;
    for (const char* name : {"BitBtn9", "BitBtn10", "BitBtn5"}) out.push_back(Find<QPushButton>(app, name)->isEnabled());
    for (const char* name : {"Defaults1", "Refresh1", "Apply1"}) out.push_back(Find<QAction>(app, name)->isEnabled());
    return out;
  }
  // No value comes back for a missing key, a missing value or data that is not four bytes long. A
  // written zero can thus be told from nothing written.
  std::optional<std::uint32_t> Dword(Root root, std::string_view key, std::string_view name) {
    auto k = machine.registry.Open(root, key, registry::Access::Read);
    if (!k) return std::nullopt;
    const auto v = k->QueryValue(name);
    if (!v || v->data.size() != 4) return std::nullopt;
    // The lowest byte comes first: 90 01 00 00 in hex gives 0x90 + 0x100 = 400. The last byte is
    // widened to unsigned before the shift, as a value from 0x80 up would not fit a signed int.
    return v->data[0] | (v->data[1] << 8) | (v->data[2] << 16) | (static_cast<std::uint32_t>(v->data[3]) << 24);
  }

  // The apps are locals of the tests and so end before these members, which they use through
  // pointers and callbacks.
  TestMachine machine;
  ui::QueuedDialogs dialogs;
  std::vector<std::string> notices;
};

TEST_F(MainWindowTest, FirstStartShowsTheSystemPageCentredAtItsInitialSize) {
  auto app = Start();
  ASSERT_TRUE(app);
  EXPECT_EQ(ShownSheet(*app), "TabSheet2");
  EXPECT_EQ(app->Form().CurrentPageId(), 1);
  // With no state file the window opens at its smallest allowed size.
  EXPECT_EQ(app->Window().size(), QSize(692, 528));
  EXPECT_EQ(app->Window().minimumSize(), QSize(692, 528));
  EXPECT_EQ(app->Window().windowTitle(), "Veltrix");
  EXPECT_EQ(Find<QPushButton>(*app, "BitBtn5")->toolTip(), "Apply changes on current page\nShortcut: F2");
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(MainWindowTest, MenuAndButtonsBarShowPagesAndSetTheCommands) {
  auto app = Start();
  ASSERT_TRUE(app);
  Find<QAction>(*app, "Miscellaneous1")->trigger();
  EXPECT_EQ(ShownSheet(*app), "TabSheet10");
  EXPECT_EQ(app->Form().CurrentPageId(), 11);
  EXPECT_EQ(Commands(*app), std::vector<bool>(6, true));
  EXPECT_TRUE(Find<QPushButton>(*app, "bbMiscellaneous")->property("current").toBool());

  // The button lies in a bar section that may still be closed, so BarButton opens sections until
  // it exists.
  QTest::mouseClick(BarButton(*app, "bbCleanupCenter"), Qt::LeftButton);
  EXPECT_EQ(ShownSheet(*app), "TabSheet17");
  EXPECT_EQ(Commands(*app), (std::vector<bool>{false, true, false, false, true, false}));
  // The mark moves with the page: the button of the page left has to lose it.
  EXPECT_FALSE(Find<QPushButton>(*app, "bbMiscellaneous")->property("current").toBool());

  QTest::mouseClick(BarButton(*app, "bbAbout"), Qt::LeftButton);
  EXPECT_EQ(app->Form().CurrentPageId(), 15);
  EXPECT_EQ(Commands(*app), std::vector<bool>(6, false));
  EXPECT_EQ(Find<QLabel>(*app, "HLabel10")->text().toStdString(), "Version 0.1.0");

  QTest::mouseClick(Find<QPushButton>(*app, "SettingsBtn"), Qt::LeftButton);
  EXPECT_EQ(ShownSheet(*app), "SettingsSheet");
}

TEST_F(MainWindowTest, ApplyOnTheMiscellaneousPageWritesTheHiveAndReportsSuccess) {
  auto app = Start();
  ASSERT_TRUE(app);
  Find<QAction>(*app, "Miscellaneous1")->trigger();
  auto* box = Find<QCheckBox>(*app, "CheckBox11");
  ASSERT_FALSE(box->isChecked());
  QTest::mouseClick(box, Qt::LeftButton);
  // The click reaches the model at once; the registry is written only by Apply below.
  EXPECT_TRUE(app->Form().Controls().Find("CheckBox11")->Checked());

  QTest::mouseClick(Find<QPushButton>(*app, "BitBtn5"), Qt::LeftButton);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Changes applied successfully.");
  EXPECT_EQ(dialogs.messages[0].kind, ui::MessageKind::Information);
  EXPECT_EQ(Dword(Root::CurrentUser, kExplorerPolicies, "NoFileMenu"), 1u);
  // Nothing on the page that concerns drives was touched, yet a zero is written: Apply stores the
  // page's settings, not just the changed ones.
  EXPECT_EQ(Dword(Root::CurrentUser, kExplorerPolicies, "NoDrives"), 0u);

  // F4 puts the defaults back into the widgets; F2 writes them.
  QTest::keyClick(box, Qt::Key_F4);
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(Find<QSpinBox>(*app, "SpinEdit1")->value(), 400);
  QTest::keyClick(&app->Window(), Qt::Key_F2);
  EXPECT_EQ(dialogs.messages.size(), 2u);
  // Applying the default stores an explicit 0; the value is not removed.
  EXPECT_EQ(Dword(Root::CurrentUser, kExplorerPolicies, "NoFileMenu"), 0u);
}

TEST_F(MainWindowTest, DisabledCommandKeysDoNothing) {
  auto app = Start();
  ASSERT_TRUE(app);
  // On this page Apply and Defaults are disabled, so their keys F2 and F4 must have no effect
  // either.
  QTest::mouseClick(BarButton(*app, "bbCleanupCenter"), Qt::LeftButton);
  QTest::keyClick(&app->Window(), Qt::Key_F2);
  QTest::keyClick(&app->Window(), Qt::Key_F4);
  EXPECT_TRUE(dialogs.messages.empty());
  // The key itself is missing, which shows that not even an empty one was created.
  EXPECT_FALSE(machine.registry.Open(Root::CurrentUser, kExplorerPolicies, registry::Access::Read));
  QTest::keyClick(&app->Window(), Qt::Key_F1);  // Help stays enabled
  ASSERT_EQ(machine.shell.launched.size(), 1u);
  // This page leads to the general index, whereas the Miscellaneous page opens a file of its own.
  EXPECT_EQ(machine.shell.launched[0].target, "C:\\Program Files\\Veltrix\\Help\\index.html");
}

TEST_F(MainWindowTest, ModelAndWidgetsFollowEachOtherWithoutEcho) {
  auto app = Start();
  ASSERT_TRUE(app);
  Find<QAction>(*app, "Miscellaneous1")->trigger();
  // The model's control and the spin box share a name, and each is changed in turn below.
  ui::Control& model = *app->Form().Controls().Find("SpinEdit1");
  int changes = 0;
  model.OnChange = [&] { ++changes; };
  auto* spin = Find<QSpinBox>(*app, "SpinEdit1");
  // The model cuts 8000 to 5000 and passes that to the spin box. The count of 1 shows that the
  // widget's own change signal did not come back as a second change.
  model.SetValue(8000);  // clamped by the model, shown by the widget
  EXPECT_EQ(spin->value(), 5000);
  EXPECT_EQ(changes, 1);
  // The other direction: one change in the widget gives exactly one in the model.
  spin->setValue(1200);  // as typed
  EXPECT_EQ(model.Value(), 1200);
  EXPECT_EQ(changes, 2);
  // The enabled state follows the model too, not only the value.
  app->Form().Controls().Find("CheckBox19")->SetEnabled(false);
  EXPECT_FALSE(Find<QCheckBox>(*app, "CheckBox19")->isEnabled());
}

TEST_F(MainWindowTest, EveryControlOfTheStartMenuAndExplorerPagesHasItsWidget) {
  auto app = Start();
  ASSERT_TRUE(app);
  for (pages::PageId id : {pages::PageIds::StartMenu, pages::PageIds::Explorer}) {
    app->Form().ShowPage(id);  // a page's form is built when it first shows
    for (const ui::Control* c : app->Form().PageOf(id)->Members())
      EXPECT_NE(app->Window().findChild<QWidget*>(QString::fromStdString(c->Name())), nullptr) << c->Name();
  }
  // The browse edits have their buttons, which press Enter in the edit.
  app->Form().ShowPage(pages::PageIds::StartMenu);
  // The answer is queued before the click, because the browse button asks for a file while click()
  // is still running.
  dialogs.QueueChoice("C:\\icons\\a.ico");
  Find<QToolButton>(*app, "Ledit5Browse")->click();
  EXPECT_EQ(app->Form().Controls().Find("Ledit5")->Text(), "C:\\icons\\a.ico");
  EXPECT_NE(Find<QToolButton>(*app, "Ledit8Browse"), nullptr);
}

// A form names each control's widget once; a list's rows need an item view
// of that name (uic renames a second widget of the same name, which then
// shows nothing).
TEST_F(MainWindowTest, EveryListOfEveryPageIsAnItemViewOfItsName) {
  auto app = Start();
  ASSERT_TRUE(app);
  // Goes through the page table, so a page added there is covered without a change here.
  for (const auto& page : pages::PageTable()) {
    app->Form().ShowPage(page.id);
    for (const ui::Control* c : app->Form().PageOf(page.id)->Members()) {
      const QString name = QString::fromStdString(c->Name());
      if (c->Kind() != ui::ControlKind::ListBox && c->Kind() != ui::ControlKind::ListView &&
          c->Kind() != ui::ControlKind::CheckListBox)
        continue;
      if (!c->Visible()) continue;  // lists the program keeps to itself
      const auto views = app->Window().findChildren<QAbstractItemView*>(name);
      // None would leave the rows without a view, and two would make it unclear which one shows
      // them.
      EXPECT_EQ(views.size(), 1) << c->Name();
    }
  }
  app->Form().ShowPage(pages::PageIds::Uninstaller);
  // The list's caption appears as the title of the group box named after it, and has to equal the
  // model's text.
  EXPECT_EQ(Find<QGroupBox>(*app, "ListBox2Bar")->title().toStdString(),
            app->Form().Controls().Find("ListBox2")->Caption());
}

TEST_F(MainWindowTest, DiskCleanupListsShowTheirRowPicturesAndKeepTheirColumnWidths) {
  auto app = Start();
  ASSERT_TRUE(app);
  app->Form().ShowPage(pages::PageIds::DiskCleanFilters);
  auto* filters = Find<QTreeView>(*app, "DListView2");
  ASSERT_GT(filters->model()->rowCount(), 0);
  const auto picture = filters->model()->index(0, 0).data(Qt::DecorationRole).value<QIcon>();
  EXPECT_FALSE(picture.isNull());
  // Loading rows must not reset the header, whatever the order of loading and setting widths.
  EXPECT_EQ(filters->header()->sectionSize(0), 130) << "the filters were loaded after the widths were set";
  // Defaults replaces the rows while the page is on show, the second occasion on which the width
  // could be lost.
  app->Form().RunCommand(app::PageCommand::Defaults);  // a new set of rows
  EXPECT_EQ(filters->header()->sectionSize(0), 130);
}

TEST_F(MainWindowTest, ResizeKeepsApplyAtHalfWidthPlus70AndGroupsCentred) {
  auto app = Start();
  ASSERT_TRUE(app);
  Find<QAction>(*app, "Miscellaneous1")->trigger();
  app->Window().resize(900, 600);
  QTest::qWait(0);
  // Half of 900 plus 70 puts the button at 520.
  EXPECT_EQ(Find<QPushButton>(*app, "BitBtn5")->x(), 900 / 2 + 70);
  auto* group = Find<QWidget>(*app, "GroupBox3");
  // The two halves are rounded separately, as the layout does. With a parent 700 wide and a group
  // 301 wide this gives 350 - 150 = 200, where halving the difference would give 199.
  EXPECT_EQ(group->x(), group->parentWidget()->width() / 2 - group->width() / 2);
  auto* exit = Find<QPushButton>(*app, "BitBtn8");
  // The exit button follows the right edge instead, with its own right side 8 pixels from it, at
  // 892.
  EXPECT_EQ(exit->x() + exit->width(), 900 - 8);
}

TEST_F(MainWindowTest, TheWindowStateFileBringsBackPageSectionAndPosition) {
  {
    auto app = Start();
    ASSERT_TRUE(app);
    QTest::mouseClick(BarButton(*app, "bbStartUpManager"), Qt::LeftButton);
    // Set after the click, since BarButton itself changes the open section. The section is then
    // saved independently of the page.
    Find<QToolBox>(*app, "ButtonBar")->setCurrentIndex(2);
    app->Window().setGeometry(40, 30, 720, 560);
    Find<QAction>(*app, "Alwaysontop1")->trigger();
    EXPECT_TRUE(app->Window().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    Find<QAction>(*app, "Exit1")->trigger();
  }
  const formats::IniFile ini = formats::IniFile::Parse(machine.files.files[kIniPath]);
  EXPECT_EQ(ini.Get("Setting", "pc1_ActivePage"), "TabSheet16");
  EXPECT_EQ(ini.Get("Setting", "ButtonBar_SectionIndex"), "2");
  EXPECT_EQ(ini.Get("Setting", "Alwaysontop1_Checked"), "True");
  // Stored as left, top, right, bottom and not as a size: 40 + 720 = 760 and 30 + 560 = 590.
  EXPECT_EQ(ini.Get("Setting", "NormPos"), "40,30,760,590");

  auto again = Start();
  ASSERT_TRUE(again);
  EXPECT_EQ(ShownSheet(*again), "TabSheet16");
  EXPECT_EQ(again->Form().CurrentPageId(), 13);
  EXPECT_EQ(Find<QToolBox>(*again, "ButtonBar")->currentIndex(), 2);
  // The stored edges are turned back into the same position and size.
  EXPECT_EQ(again->Window().geometry(), QRect(40, 30, 720, 560));
  EXPECT_TRUE(Find<QAction>(*again, "Alwaysontop1")->isChecked());
}

// Only the page shown has its form, and only the open bar section its
// buttons, at start; the others are built when they first show, with what the
// model holds by then.
TEST_F(MainWindowTest, APageFormIsBuiltWhenFirstShownAndUnshownPagesKeepTheirStoredStates) {
  // Written before the start, so the app finds stored states for controls on pages it does not
  // show at first.
  machine.files.files[kIniPath] = "[Setting]\nCheckBox21_Checked=True\nledit6_Text=C:\\a b.ico\n";
  {
    auto app = Start();
    ASSERT_TRUE(app);
    EXPECT_EQ(ShownSheet(*app), "TabSheet2");
    EXPECT_NE(app->Window().findChild<QWidget*>("InfoListView"), nullptr);
    EXPECT_EQ(app->Window().findChild<QWidget*>("CheckBox21"), nullptr);
    EXPECT_EQ(app->Window().findChild<QWidget*>("ledit6"), nullptr);
    EXPECT_EQ(app->Window().findChild<QWidget*>("bbCleanupCenter"), nullptr) << "its bar section is closed";

    // No widget exists yet to take this change; the form has to pick it up from the model when it
    // is built.
    app->Form().Controls().Find("CheckBox22")->SetChecked(true);  // while the form is not built
    // Finding the button opens its section, and the click shows the page, which builds its form.
    QTest::mouseClick(BarButton(*app, "bbCleanupCenter"), Qt::LeftButton);
    EXPECT_TRUE(Find<QPushButton>(*app, "bbCleanupCenter")->property("current").toBool());
    auto* restored = Find<QCheckBox>(*app, "CheckBox21");
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->isChecked());
    EXPECT_TRUE(restored->isVisibleTo(&app->Window()));
    EXPECT_TRUE(Find<QCheckBox>(*app, "CheckBox22")->isChecked());
    restored->click();  // bound both ways
    EXPECT_FALSE(app->Form().Controls().Find("CheckBox21")->Checked());
    Find<QAction>(*app, "Exit1")->trigger();
  }
  const formats::IniFile ini = formats::IniFile::Parse(machine.files.files[kIniPath]);
  // The click on the restored box overrides the True that the file held at the start.
  EXPECT_EQ(ini.Get("Setting", "CheckBox21_Checked"), "False");
  EXPECT_EQ(ini.Get("Setting", "CheckBox22_Checked"), "True");
  // Saving goes by the model, so a text whose widget was never made is written back unchanged.
  EXPECT_EQ(ini.Get("Setting", "ledit6_Text"), "C:\\a b.ico");  // the Drives page never showed
}

TEST_F(MainWindowTest, ASecondCopyIsRefusedWithThePlainNotice) {
  auto first = Start();
  ASSERT_TRUE(first);
  // A lock object of its own, but the held names are shared across the process, so it finds the
  // name taken by the first app.
  NamedLock other_process;
  // A copy that still points to the same registry, files and shell; only the lock is replaced.
  platform::Platform second_platform = machine.platform;
  second_platform.instance_lock = &other_process;
  // Calls VeltrixApp directly, because the fixture's Start would first release the lock that has
  // to cause the refusal.
  auto second = gui::VeltrixApp::Start(second_platform, [this](const std::string& t) { notices.push_back(t); },
                                       &dialogs);
  EXPECT_FALSE(second);
  EXPECT_EQ(notices, std::vector<std::string>{"Veltrix is already running!"});
  EXPECT_TRUE(first->Window().isVisible());
}

TEST_F(MainWindowTest, HomePageAboutLinksAndTrayMenu) {
  auto app = Start();
  ASSERT_TRUE(app);
  Find<QAction>(*app, "Homepage1")->trigger();
  Find<QAction>(*app, "About2")->trigger();  // from the tray: back, then the about page
  EXPECT_EQ(app->Form().CurrentPageId(), 15);
  emit Find<QLabel>(*app, "Label24")->linkActivated("#");
  // Two launches, the home page and the readme; showing the about page from the tray opens
  // nothing.
  ASSERT_EQ(machine.shell.launched.size(), 2u);
  EXPECT_EQ(machine.shell.launched[0].verb, "open");
  EXPECT_EQ(machine.shell.launched[0].target, "https://veltrix.example.org/");
  EXPECT_EQ(machine.shell.launched[1].target, "C:\\Program Files\\Veltrix\\readme.txt");
  EXPECT_EQ(app->Window().TrayIcon()->toolTip(),
            "          Veltrix          \nDouble-click to open\nRight-click for a menu");
}

TEST_F(MainWindowTest, SkinAndPreferencesComeFromTheProductKey) {
  {
    // Preferences are put in place before the start, and the scope closes the key before the app
    // reads it.
    auto k = machine.registry.Create(Root::CurrentUser, "Software\\Tamsin Orlef\\Veltrix");
    k->SetValue("SkinFile", registry::RegValue{registry::ValueType::Sz, registry::EncodeRegString("None")});
    k->SetValue("MinimizeToTray", registry::RegValue{registry::ValueType::Dword, {1, 0, 0, 0}});
  }
  auto app = Start();
  ASSERT_TRUE(app);
  // The style sheet is the application's, so one left by an earlier test has to be gone as well.
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  EXPECT_TRUE(app->Window().MinimizesToTray());
  EXPECT_FALSE(app->Window().HintsActive());  // "ShowHints" missing reads as off
  app->Startup().SetSkinFile("Default");
  // The app is ended before the key is read, so the check covers what remains after it.
  app.reset();
  auto k = machine.registry.Open(Root::CurrentUser, "Software\\Tamsin Orlef\\Veltrix", registry::Access::Read);
  ASSERT_TRUE(k);
  EXPECT_EQ(registry::DecodeRegString(k->QueryValue("SkinFile")->data), "Default");
  auto again = Start();
  EXPECT_FALSE(qApp->styleSheet().isEmpty());  // the built-in look
}

TEST_F(MainWindowTest, ASkinIsLaidOverTheBuiltInLookAndOneQtCannotParseIsRefused) {
  machine.files.files["C:\\Skins\\Red.skn"] = "QLabel#SkinProbe { color: #ff0000; }";
  // Balanced braces, but no selector Qt can read.
  machine.files.files["C:\\Skins\\Odd.skn"] = "QLabel { color: red; } ]]] { color: blue; }";
  auto app = Start();
  ASSERT_TRUE(app);
  // No skin is stored here, so this is the look the app falls back to.
  const QString built_in = qApp->styleSheet();
  ASSERT_FALSE(built_in.isEmpty());
  ASSERT_TRUE(app->Startup().PickSkin("C:\\Skins\\Red.skn"));
  // The skin comes after the built-in rules, so that on equal weight its rules win while the
  // others stay in force.
  EXPECT_TRUE(qApp->styleSheet().startsWith(built_in));
  EXPECT_TRUE(qApp->styleSheet().endsWith("QLabel#SkinProbe { color: #ff0000; }"));
  QLabel probe("x");
  probe.setObjectName("SkinProbe");
  // Applies the style sheet to a label that is not shown. The name is set first, because the rule
  // selects by it.
  probe.ensurePolished();
  EXPECT_EQ(probe.palette().color(QPalette::WindowText), QColor(255, 0, 0));

  const QString red = qApp->styleSheet();
  EXPECT_FALSE(app->Startup().PickSkin("C:\\Skins\\Odd.skn"));
  // A refused skin leaves the former rules untouched; they are neither cleared nor partly
  // replaced.
  EXPECT_EQ(qApp->styleSheet(), red);
  ASSERT_FALSE(dialogs.messages.empty());
  EXPECT_EQ(dialogs.messages.back().text,
            "\"C:\\Skins\\Odd.skn\" is not a readable skin: the window cannot draw its style rules. "
            "The current look is kept.");
  EXPECT_EQ(app->Startup().SkinFile(), "C:\\Skins\\Red.skn");
}

// WCAG's contrast ratio of two colours, 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
  // Relative luminance: each channel is first made linear, then weighted by how bright the eye
  // sees it, with green counting most.
  auto luminance = [](const QColor& c) {
    auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  // The lighter colour goes on top, so the order of the arguments does not matter. White on black
  // gives 1.05 / 0.05 = 21, and equal colours give 1.
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Needs no window: it reads the skins from the program's resource folder and checks them as text.
TEST(ShippedSkins, ALightADarkAndAHighContrastSkinAreShippedEachReadsAsASkinAndItsLinksStandOut) {
  const std::filesystem::path folder = machine::FindResources() / "Skins";
  for (const char* name : {"Daylight.skn", "Midnight.skn", "High Contrast.skn"}) {
    std::ifstream in(folder / name, std::ios::binary);
    ASSERT_TRUE(in) << name;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(prefs::CheckSkinText(text), "") << name;
    const QString sheet = gui::BuiltInStyleSheet() + QString::fromStdString(text);
    // A second check beside the text one, since braces can balance in a sheet that Qt still cannot
    // parse.
    EXPECT_TRUE(gui::StyleSheetParses(sheet)) << name;
    // A link label's colour comes from the palette, which a style sheet's own rules do not reach.
    const QPalette palette = gui::SkinPalette(sheet, QPalette(Qt::white));
    // 4.5 is the WCAG AA minimum for text of normal size.
    EXPECT_GE(Contrast(palette.color(QPalette::Link), palette.color(QPalette::Window)), 4.5) << name;
  }
}

TEST_F(MainWindowTest, ASkinColoursLinkLabelsAndThePlainLookGetsThePlatformColoursBack) {
  auto app = Start();
  ASSERT_TRUE(app);
  // Removes the built-in look first, so that the colour read next is the platform's own.
  ASSERT_TRUE(app->Startup().PickSkin("None"));
  const QColor platform_link = QApplication::palette().color(QPalette::Link);
  // If the platform's link colour equalled the built-in one, the later checks could not tell the
  // two looks apart.
  ASSERT_NE(platform_link, QColor("#2d6cdf"));
  const std::string midnight = (machine::FindResources() / "Skins" / "Midnight.skn").string();
  // The app reads skins through the machine's files, so the real skin is copied into the memory
  // store.
  machine.files.files["C:\\Skins\\Midnight.skn"] = [&] {
    std::ifstream in(midnight, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  ASSERT_TRUE(app->Startup().PickSkin("C:\\Skins\\Midnight.skn"));
  // The link label belongs to the about page, whose form has to be built before the label can be
  // found.
  app->Form().ShowPage(pages::PageIds::About);
  auto* link = Find<QLabel>(*app, "Label24");
  ASSERT_TRUE(link);
  EXPECT_EQ(link->palette().color(QPalette::Link), QColor("#88c0d0"));
  // Another look takes the dark colours away again.
  ASSERT_TRUE(app->Startup().PickSkin("Default"));
  EXPECT_EQ(link->palette().color(QPalette::Link), QColor("#2d6cdf"));
  // Checks a second palette role, in case only the link colour was replaced and others kept the
  // dark skin's values.
  EXPECT_NE(link->palette().color(QPalette::Light), QColor("#3b4456"));
  // The plain look: the colours the platform gave before any look, which the window follows again.
  ASSERT_TRUE(app->Startup().PickSkin("None"));
  EXPECT_EQ(QApplication::palette().color(QPalette::Link), platform_link);
  EXPECT_EQ(link->palette().color(QPalette::Link), platform_link);
  // The window must take its colours from the application again and keep none set by a skin.
  EXPECT_EQ(app->Window().palette().color(QPalette::Window), QApplication::palette().color(QPalette::Window));
}

TEST_F(MainWindowTest, EverySkinInTheListShowsTheSkinPicture) {
  auto app = Start();
  ASSERT_TRUE(app);
  app->Form().ShowPage(pages::PageIds::Settings);
  auto* list = Find<QListWidget>(*app, "SkinsBox");
  ASSERT_EQ(list->count(), 2);  // "<None>" and "Veltrix (Default)"
  const QImage picture = QIcon(":/veltrix/images/skin_item.xpm").pixmap(16, 16).toImage();
  // Without this, a picture that failed to load would equal a missing icon and the loop would
  // pass.
  ASSERT_FALSE(picture.isNull());
  // The icons are compared as 16 by 16 images, because QIcon has no comparison of its own.
  for (int i = 0; i < list->count(); ++i)
    EXPECT_EQ(list->item(i)->icon().pixmap(16, 16).toImage(), picture) << list->item(i)->text().toStdString();
}

TEST_F(MainWindowTest, TranslucencyReachesTheWindowAndItsMenus) {
  auto app = Start();
  ASSERT_TRUE(app);
  app->Form().ShowPage(pages::PageIds::Settings);
  // Set in the model, so the values pass through Apply as they would from the widgets.
  app->Form().Controls().Find("BlendCheck")->SetChecked(true);
  app->Form().Controls().Find("ABSpin")->SetValue(120);
  app->Form().RunCommand(app::PageCommand::Apply);
  // 120 of 255 is about 0.47; the tolerance leaves room for rounding of the opacity.
  EXPECT_NEAR(app->Window().windowOpacity(), 120.0 / 255, 0.01);
  auto* menu = app->Window().findChild<QMenu*>("Veltrix1Menu");
  ASSERT_TRUE(menu);
  // A menu is a window of its own, so its opacity is checked separately, and while it is open.
  // popup returns at once, where exec would wait for a choice.
  menu->popup(QPoint(0, 0));
  EXPECT_NEAR(menu->windowOpacity(), 120.0 / 255, 0.01);
  // Closes the popup before the app ends, so that it does not hold the input for a later test.
  menu->hide();
}

}  // namespace
}  // namespace veltrix::testing
