// The window on a real machine folder: what it writes lands in the hive
// files and the window-state file of the prefix, and a second copy on the
// same machine is refused by the machine's own lock.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <fstream>
#include <sstream>

#include "gui/recording_starter.h"
#include "gui/veltrix_app.h"
#include "machine/machine_platform.h"
#include "support/temp_folder.h"
#include "ui/queued_dialogs.h"

namespace veltrix::testing {
namespace {
namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string, so
// a search in it finds nothing.
std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Each test opens the machine, takes its platform view and starts the app, in that order. As
// locals they are destroyed in reverse, so the app goes before the platform it was given by
// reference.
class MachineWindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<machine::MachinePlatform> OpenMachine() {
    // The same folder on each call: two calls give two separate objects for one machine, and a
    // later call finds what an earlier one saved.
    return machine::MachinePlatform::Open(folder.path() / "machine", machine::LaunchTools{"/fake/wine64", "/fake/xdg-open"},
                                          std::make_unique<RecordingStarter>(launched));
  }
  // Returns null when the start is refused, with the reason in notices. The event loop runs only
  // for an app that did start.
  std::unique_ptr<gui::VeltrixApp> Start(platform::Platform& platform) {
    auto app = gui::VeltrixApp::Start(platform, [this](const std::string& t) { notices.push_back(t); }, &dialogs);
    if (app) QTest::qWait(0);
    return app;
  }

  TempFolder folder;
  ui::QueuedDialogs dialogs;
  std::vector<std::string> notices;
  std::vector<machine::ProcessCommand> launched;
};

TEST_F(MachineWindowTest, ApplyOnTheMiscellaneousPageLandsInTheUserHive) {
  auto m = OpenMachine();
  platform::Platform platform = m->View();
  auto app = Start(platform);
  ASSERT_TRUE(app);
  app->Window().findChild<QAction*>("Miscellaneous1")->trigger();
  // The streamed text is evaluated only when the check fails, which is when there is a message to
  // index.
  EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
  QTest::mouseClick(app->Window().findChild<QCheckBox*>("CheckBox16"), Qt::LeftButton);
  QTest::keyClick(&app->Window(), Qt::Key_F2);
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Changes applied successfully.");
  // Read while the app is still running: Apply itself has to reach the file, not the exit.
  const std::string user_hive = ReadAll(folder.path() / "machine" / "user.reg");
  EXPECT_NE(user_hive.find("\"DisableTaskMgr\"=dword:00000001"), std::string::npos);

  // Help opens the page's own file of the program's folder.
  QTest::keyClick(&app->Window(), Qt::Key_F1);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_TRUE(launched[0].argv.back().ends_with("Program Files/Veltrix/Help/misc.html")) << launched[0].argv.back();
}

TEST_F(MachineWindowTest, ASecondCopyOnTheSameMachineIsRefused) {
  auto first_machine = OpenMachine();
  platform::Platform first_platform = first_machine->View();
  auto first = Start(first_platform);
  ASSERT_TRUE(first);
  // Opening the machine a second time is allowed; the refusal comes from Start. The first app must
  // still be alive here, as it is the one holding the lock.
  auto second_machine = OpenMachine();
  platform::Platform second_platform = second_machine->View();
  EXPECT_FALSE(Start(second_platform));
  EXPECT_EQ(notices, std::vector<std::string>{"Veltrix is already running!"});
}

TEST_F(MachineWindowTest, TheWindowStateFileLivesInTheUsersApplicationData) {
  {
    // The inner scope ends the first app and closes its machine. If they were still open, the
    // start further down would be refused as a second copy.
    auto m = OpenMachine();
    platform::Platform platform = m->View();
    auto app = Start(platform);
    ASSERT_TRUE(app);
    app->Window().findChild<QAction*>("DesignerXP1")->trigger();
    app->Window().findChild<QAction*>("Exit1")->trigger();
  }
  bool found = false;
  for (const auto& entry : fs::recursive_directory_iterator(folder.path() / "machine" / "drive_c" / "users")) {
    if (entry.path().filename() != "Veltrix.ini") continue;
    found = true;
    // The folder is checked as well as the name, since the search would accept the file anywhere
    // below users.
    EXPECT_EQ(entry.path().parent_path().filename(), "Roaming");
    EXPECT_NE(ReadAll(entry.path()).find("pc1_ActivePage=TabSheet19"), std::string::npos);
  }
  EXPECT_TRUE(found);
  auto m = OpenMachine();
  platform::Platform platform = m->View();
  auto app = Start(platform);
  ASSERT_TRUE(app);
  // Page ids and sheet names are numbered separately: page 17 is TabSheet19. Checking both shows
  // that the model and the widget stack agree.
  EXPECT_EQ(app->Form().CurrentPageId(), 17);
  EXPECT_EQ(app->Window().findChild<QStackedWidget*>("pc1")->currentWidget()->objectName(), "TabSheet19");
}

}  // namespace
}  // namespace veltrix::testing
