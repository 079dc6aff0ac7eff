/*
 * Runs the program's life from FormCreate to FormDestroy over fakes and checks that one failing
 * step does not take the later ones with it. The OnStep hook reports the steps as they come, and a
 * test throws from it to make a chosen step fail. Errors are expected in the dialogs, visual
 * changes in the effects log, and stored settings in the memory registry and files.
 */
#include "app/startup_sequence.h"

#include <gtest/gtest.h>

#include "app/form_model.h"
#include "platform/registry/memory_backend.h"
#include "platform/registry/registry_session.h"
#include "platform/registry/registry_text.h"
#include "support/fake_platform.h"
#include "support/memory_files.h"
#include "support/recording_effects.h"
#include "ui/control.h"
#include "ui/queued_dialogs.h"

namespace veltrix::app {
namespace {

using registry::Root;
using ::testing::_;
using ::testing::NiceMock;
using ::testing::Return;

using testing::RecordingEffects;

// The members are declared in the order they depend on each other: the form needs the session,
// dialogs and platform, and the startup sequence needs the form, platform and effects.
struct Startup : ::testing::Test {
  registry::MemoryBackend backend;
  registry::RegistrySession reg{backend};
  ui::QueuedDialogs dialogs;
  testing::MemoryFiles files;
  NiceMock<testing::MockShell> shell;
  // The trailing backslash is deliberate input, since ExeDir must come out without it.
  platform::Platform platform{&backend, &files, &shell, nullptr, nullptr, "C:\\Program Files\\Veltrix\\"};
  FormModel form{reg, dialogs, platform};
  RecordingEffects effects;
  StartupSequence startup{form, platform, effects};

  void SetUp() override {
    // The ini file's path is built from this folder.
    ON_CALL(shell, SpecialFolder(CsidlAppData, true)).WillByDefault(Return("C:\\users\\u\\AppData\\Roaming"));
  }
  // Seeds a value under the program's own key, creating the key if needed.
  void SetProduct(std::string_view name, const registry::RegValue& v) {
    backend.Create(Root::CurrentUser, "Software\\Tamsin Orlef\\Veltrix")->SetValue(name, v);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> out;
    for (const auto& m : dialogs.messages) out.push_back(m.text);
    return out;
  }
};

TEST_F(Startup, SavedSettingsAndIconsAreRestoredEvenWhenTheSystemInformationStepFails) {
  std::vector<std::string> order;
  startup.OnStep = [&](pages::LifeStep step) {
    if (step == pages::LifeStep::WindowsVersion) order.push_back("version");
    if (step == pages::LifeStep::RestoreLists) order.push_back("filters");
    if (step == pages::LifeStep::SystemInfo) {
      order.push_back("system info");
      // The step must find the session on the machine root, as it reads hardware facts there.
      EXPECT_EQ(reg.RootKey(), Root::LocalMachine);
      throw registry::ERegistryException("Failed to get data for 'Identifier'");
    }
  };
  platform::IconImage icon{1, 1, {0xFF000000u}};
  // gMock tries the newest expectation first, so this general one must precede the specific one
  // below; other icon requests then fall back to it.
  EXPECT_CALL(shell, LoadIcon(_, _)).Times(::testing::AnyNumber());
  EXPECT_CALL(shell, LoadIcon("\\shell32.dll", -22)).WillOnce(Return(icon));  // no system folder known

  startup.FormCreate();

  // The filters are restored after the step that threw.
  EXPECT_EQ(order, (std::vector<std::string>{"version", "system info", "filters"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Failed to get data for 'Identifier'"});
  EXPECT_EQ(effects.log, (std::vector<std::string>{"skin built-in", "tray off", "hints off", "alpha off 200", "fade off",
                                                   "icon Image12"}));
  EXPECT_EQ(effects.images, 17);
  EXPECT_EQ(startup.ExeDir(), "C:\\Program Files\\Veltrix");
  EXPECT_EQ(startup.Storage().IniFileName(), "C:\\users\\u\\AppData\\Roaming\\Veltrix.ini");
  // No test data created this key, so start-up itself must have done so.
  EXPECT_TRUE(backend.Open(Root::CurrentUser, "Software\\Tamsin Orlef\\Veltrix", registry::Access::Read));
}

TEST_F(Startup, SkinSettingPicksTheLook) {
  files.files["C:\\skins\\Blue.skn"] = "QWidget {}";
  const std::pair<std::string, std::string> cases[] = {
      {"", "skin built-in"},          {"Default", "skin built-in"},          {"None", "skin none"},
      {"none", "skin built-in"},      {"C:\\skins\\Gone.skn", "skin built-in"}, {"C:\\skins\\Blue.skn", "skin C:\\skins\\Blue.skn"}};
  for (const auto& [setting, expected] : cases) {
    // The recorder is shared by all cases and would otherwise keep the previous look.
    effects.log.clear();
    // The word None is matched with its exact case: "none" is not recognised and ends in the
    // built-in look, as does a skin file that does not exist.
    PutSkinIntoEffect(setting, files, effects);
    EXPECT_EQ(effects.log, std::vector<std::string>{expected}) << setting;
  }
}

TEST_F(Startup, AWrongTypedPreferenceIsReportedAndStartUpGoesOnWithTheIcons) {
  // A DWORD is the wrong type for this preference, so reading it throws.
  SetProduct("Opacity", registry::RegValue{registry::ValueType::Dword, {1, 0, 0, 0}});
  SetProduct("SkinFile", registry::RegValue{registry::ValueType::Sz, registry::EncodeRegString("None")});
  startup.FormCreate();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Invalid data type for 'Opacity'"});
  // The tray, hints, alpha and fade entries of a normal start are missing: one unreadable
  // preference drops them all, while the skin and the icons still come through.
  EXPECT_EQ(effects.log, std::vector<std::string>{"skin none"});
  EXPECT_EQ(effects.images, 17);
  EXPECT_EQ(startup.SkinFile(), "None");
}

TEST_F(Startup, ClosingSavesTheFilterListThenTheSkinSetting) {
  startup.FormCreate();
  startup.FormShow();
  std::vector<std::string> order;
  // Set after FormCreate and FormShow so that it sees just the steps of closing.
  startup.OnStep = [&](pages::LifeStep step) {
    if (step != pages::LifeStep::StoreLists) return;
    order.push_back("filters");
    // Simulates a failure while the filter list is being saved.
    throw std::runtime_error("disk full");
  };
  startup.SetSkinFile("C:\\skins\\Blue.skn");
  startup.FormClose();
  EXPECT_EQ(order, std::vector<std::string>{"filters"});
  EXPECT_EQ(Messages(), std::vector<std::string>{"disk full"});
  auto key = backend.Open(Root::CurrentUser, "Software\\Tamsin Orlef\\Veltrix", registry::Access::Read);
  ASSERT_TRUE(key);
  // The skin setting is stored even though the step before it failed.
  EXPECT_EQ(registry::DecodeRegString(key->QueryValue("SkinFile")->data), "C:\\skins\\Blue.skn");
  // Storage has to outlast FormClose, because FormDestroy follows and the ini file must exist
  // after it.
  EXPECT_TRUE(startup.Storage().Active());
  EXPECT_TRUE(startup.FormDestroy(WindowPlacement{}));
  EXPECT_TRUE(files.files.count("C:\\users\\u\\AppData\\Roaming\\Veltrix.ini"));
}

}  // namespace
}  // namespace veltrix::app
