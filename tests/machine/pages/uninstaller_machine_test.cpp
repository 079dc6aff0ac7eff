// The Uninstaller on a real machine folder: entries in the order of their
// subkey names whatever order the hive holds them in, and uninstall commands
// that run through Wine in the prefix, or a clear message without Wine.
#include <gtest/gtest.h>

#include "app/form_model.h"
#include "machine/machine_platform.h"
#include "platform/registry/registry_session.h"
#include "platform/registry/registry_text.h"
#include "support/temp_folder.h"
#include "ui/control.h"
#include "ui/queued_dialogs.h"

namespace veltrix::testing {
namespace {

using registry::Root;

class RecordingStarter : public machine::ProcessStarter {
 public:
  explicit RecordingStarter(std::vector<machine::ProcessCommand>& started) : started_(started) {}
  void Start(const machine::ProcessCommand& command) override { started_.push_back(command); }

 private:
  std::vector<machine::ProcessCommand>& started_;
};

struct UninstallerMachine {
  TempFolder tmp;
  std::vector<machine::ProcessCommand> started;
  std::unique_ptr<machine::MachinePlatform> machine;
  platform::Platform platform;
  std::unique_ptr<registry::RegistrySession> reg;
  ui::QueuedDialogs dialogs;
  std::unique_ptr<app::FormModel> form;

  explicit UninstallerMachine(const std::string& wine) {
    machine = machine::MachinePlatform::Open(tmp / "machine", machine::LaunchTools{wine, ""},
                                             std::make_unique<RecordingStarter>(started));
    platform = machine->View();
    reg = std::make_unique<registry::RegistrySession>(machine->Registry());
    // Written out of name order: the hive keeps them as written.
    for (const char* name : {"c", "A", "b"}) {
      auto key = machine->Registry().Create(Root::LocalMachine,
                                            std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + name);
      key->SetValue("DisplayName", {registry::ValueType::Sz, registry::EncodeRegString(std::string("App ") + name)});
      key->SetValue("UninstallString",
                    {registry::ValueType::Sz, registry::EncodeRegString("\"C:\\Program Files\\" + std::string(name) +
                                                                         "\\unins.exe\" /S & echo x")});
    }
    form = std::make_unique<app::FormModel>(*reg, dialogs, platform);
    form->ShowPage(12);
  }
  ui::Control& C(const char* name) { return *form->Controls().Find(name); }
};

TEST(UninstallerMachine, EntriesAreInSubkeyOrderAndUninstallRunsThroughWine) {
  UninstallerMachine m("/fake/wine64");
  EXPECT_EQ(m.C("ListBox2").ItemCaptions(), (std::vector<std::string>{"App A", "App b", "App c"}));
  m.C("ListBox2").SetItemIndex(1);
  m.dialogs.QueueAnswer(ui::MessageResult::Yes);
  m.C("BitBtn17").Click();
  ASSERT_EQ(m.started.size(), 1u);
  // One program with its arguments; no shell reads the "&".
  EXPECT_EQ(m.started[0].argv,
            (std::vector<std::string>{"/fake/wine64", "C:\\Program Files\\b\\unins.exe", "/S", "&", "echo", "x"}));
}

TEST(UninstallerMachine, WithoutWineTheUserIsToldWhatIsMissing) {
  UninstallerMachine m("");
  m.dialogs.QueueAnswer(ui::MessageResult::Yes);
  m.C("BitBtn17").Click();
  EXPECT_TRUE(m.started.empty());
  ASSERT_EQ(m.dialogs.messages.size(), 2u);
  EXPECT_EQ(m.dialogs.messages[1].kind, ui::MessageKind::Error);
  EXPECT_NE(m.dialogs.messages[1].text.find("Wine is not installed"), std::string::npos) << m.dialogs.messages[1].text;
}

}  // namespace
}  // namespace veltrix::testing
