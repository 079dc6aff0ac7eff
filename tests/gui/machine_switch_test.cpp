// The Veltrix menu's machine chooser: the window moves to the machine chosen,
// on the page it showed, and marks the machines Wine runs on.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "gui/machine_host.h"
#include "gui/main_window.h"
#include "gui/recording_starter.h"
#include "machine/machine_dir.h"
#include "machine/wine/wine_server.h"
#include "open/prefix/prefix_machine.h"
#include "support/fake_wine_server.h"
#include "support/temp_folder.h"
#include "ui/queued_dialogs.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;

// Gives each test a home folder with two possible machines: a Wine prefix, prepared in SetUp, and
// Veltrix's own folder, which a test opens through the host. The host gets its ways to open and
// find machines as callbacks, so both stay inside the temporary folder.
class MachineSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine::PrepareMachine(wine_);  // a fresh prefix at ~/.wine
    gui::MachineHost::Options options;
    options.open = [this](const std::optional<fs::path>& dir) {
      // The folder is dereferenced without a check, so a test has to name one whenever it opens a
      // machine.
      return std::make_unique<open::PrefixMachine>(
          *dir, machine::MachinePlatform::Open(*dir, machine::LaunchTools{"/fake/wine64", "/fake/xdg-open"},
                                               std::make_unique<RecordingStarter>(launched_)));
    };
    // The search runs on each call, so the chooser reflects what the folders hold at that moment.
    options.find = [this] { return open::ToFoundMachines(machine::DiscoverMachines({home_.path(), std::nullopt, own_})); };
    options.dialogs = &dialogs_;
    host_ = std::make_unique<gui::MachineHost>([this](const std::string& t) { notices_.push_back(t); }, options);
  }

  // Asks the host each time, because a switch reopens the window. A widget pointer taken before a
  // switch should be looked up again after it.
  gui::MainWindow& Window() { return host_->App()->Window(); }
  QString MachineLabel() { return Window().findChild<QLabel*>("MachineLabel")->text(); }
  // The chooser's entries as the menu shows them when it opens.
  std::vector<QAction*> MachineItems() {
    QMenu* menu = Window().MachinesMenu();
    // QMenu sends this signal itself just before it shows; sending it by hand brings the entries
    // up to date without a popup.
    emit menu->aboutToShow();
    std::vector<QAction*> items;
    for (QAction* a : menu->actions()) items.push_back(a);
    return items;
  }
  // Matches the whole text, so a marked machine must be named with its " - Wine is running"
  // ending. An unknown name fails the test but does not stop it.
  void Choose(const QString& text) {
    for (QAction* item : MachineItems()) {
      if (item->text() == text) {
        item->trigger();
        QTest::qWait(0);  // the switch runs once the menu's click is delivered
        return;
      }
    }
    ADD_FAILURE() << "no machine " << text.toStdString();
  }
  // Works through the window as a user would: the page, the box, then F2 to apply. The click
  // toggles, so the box must be clear beforehand.
  void ApplyTaskManagerOff() {
    Window().findChild<QAction*>("Miscellaneous1")->trigger();
    QTest::mouseClick(Window().findChild<QCheckBox*>("CheckBox16"), Qt::LeftButton);
    QTest::keyClick(&Window(), Qt::Key_F2);
  }
  // Reads the hive file on disk, so it tells what was really saved, not what the window shows.
  bool TaskManagerOff(const fs::path& machine) {
    return ReadWholeFile(machine / "user.reg").find("\"DisableTaskMgr\"=dword:00000001") != std::string::npos;
  }

  // The host is declared last and so destroyed first, while the dialogs, the lists its callbacks
  // fill and the folder still exist.
  TempFolder home_;
  fs::path wine_ = home_ / ".wine";
  fs::path own_ = home_ / "data/veltrix/machine";
  ui::QueuedDialogs dialogs_;
  std::vector<std::string> notices_;
  std::vector<machine::ProcessCommand> launched_;
  std::unique_ptr<gui::MachineHost> host_;
};

TEST_F(MachineSwitchTest, ChoosingAMachineReopensTheWindowThereOnThePageShown) {
  ASSERT_TRUE(host_->Open(own_));
  EXPECT_EQ(MachineLabel(), "Machine: Veltrix (Veltrix's own)");
  ApplyTaskManagerOff();
  ASSERT_EQ(dialogs_.messages.size(), 1u);
  EXPECT_EQ(dialogs_.messages[0].text, "Changes applied successfully.");

  const auto items = MachineItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->text(), ".wine (Wine)");
  EXPECT_EQ(items[0]->toolTip().toStdString(), wine_.string());
  EXPECT_FALSE(items[0]->isChecked());
  EXPECT_EQ(items[1]->text(), "Veltrix (Veltrix's own)");
  EXPECT_TRUE(items[1]->isChecked());

  // A position and size unlike the initial ones, so that the check after the switch shows they
  // were carried over.
  Window().setGeometry(60, 70, 820, 610);
  const QRect geometry = Window().geometry();
  Choose(".wine (Wine)");
  EXPECT_EQ(host_->MachineDir(), wine_);
  EXPECT_TRUE(Window().isVisible());
  EXPECT_EQ(Window().geometry(), geometry);
  EXPECT_EQ(MachineLabel(), "Machine: .wine (Wine)");
  // 11 is the Miscellaneous page opened earlier; a first start would show page 1.
  EXPECT_EQ(host_->App()->Form().CurrentPageId(), 11);
  EXPECT_FALSE(Window().findChild<QCheckBox*>("CheckBox16")->isChecked());  // read from ~/.wine
  // Only the page and the geometry move along; the setting stays in the hive where it was applied.
  EXPECT_TRUE(TaskManagerOff(own_));
  EXPECT_FALSE(TaskManagerOff(wine_));
  // The machine left kept the window's state, as at exit.
  bool state_saved = false;
  // The user's folder name depends on the machine, so the state file is searched for below users.
  for (const auto& entry : fs::recursive_directory_iterator(own_ / "drive_c/users")) {
    if (entry.path().filename() == "Veltrix.ini")
      state_saved = ReadWholeFile(entry.path()).find("pc1_ActivePage=TabSheet10") != std::string::npos;
  }
  EXPECT_TRUE(state_saved);

  // Back: the page shows what the first machine holds.
  Choose("Veltrix (Veltrix's own)");
  EXPECT_EQ(host_->MachineDir(), own_);
  EXPECT_TRUE(Window().findChild<QCheckBox*>("CheckBox16")->isChecked());

  // A folder that cannot be a machine leaves the window where it is.
  home_.Write("notes/todo.txt", "not a prefix");
  // Goes to the host directly, since the chooser offers only folders that the search found.
  host_->SwitchTo(home_ / "notes");
  QTest::qWait(0);
  EXPECT_EQ(host_->MachineDir(), own_);
  EXPECT_TRUE(Window().isVisible());
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_TRUE(notices_[0].starts_with("Veltrix cannot use the machine: The folder ")) << notices_[0];
  EXPECT_TRUE(fs::exists(home_ / "notes/todo.txt"));
}

TEST_F(MachineSwitchTest, AMachineWineRunsOnIsMarked) {
  // The process id keeps the name apart from that of another test run at the same time.
  home_.Write(".wine/wineserver", "veltrix-test-switch-" + std::to_string(::getpid()) + "\n");
  // Has to live until the end of the test, as the mark is checked again after the switch.
  FakeWineServer server(machine::WineServerSockets(wine_).back());
  ASSERT_TRUE(host_->Open(own_));
  EXPECT_EQ(MachineItems()[0]->text(), ".wine (Wine) - Wine is running");
  Choose(".wine (Wine) - Wine is running");
  // A running Wine is shown in the label but does not prevent the switch.
  EXPECT_EQ(host_->MachineDir(), wine_);
  EXPECT_EQ(MachineLabel(), "Machine: .wine (Wine) - Wine is running");
}

}  // namespace
}  // namespace veltrix::testing
