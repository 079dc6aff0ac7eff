// A page shown in the window while another program saves the machine's
// hives: Apply lands the user's change and keeps the other program's.
#include <gtest/gtest.h>

#include "app/form_model.h"
#include "machine/machine_platform.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "support/temp_folder.h"
#include "ui/control.h"
#include "ui/queued_dialogs.h"

namespace veltrix::testing {
namespace {

using registry::Root;
constexpr const char* kExplorer = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* kSystem = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";

struct Window {
  std::unique_ptr<machine::MachinePlatform> machine;
  platform::Platform platform;
  std::unique_ptr<registry::RegistrySession> reg;
  ui::QueuedDialogs dialogs;
  std::unique_ptr<app::FormModel> form;
  explicit Window(const std::filesystem::path& dir) : machine(machine::MachinePlatform::Open(dir)) {
    platform = machine->View();
    reg = std::make_unique<registry::RegistrySession>(machine->Registry());
    form = std::make_unique<app::FormModel>(*reg, dialogs, platform);
  }
  ui::Control& C(const char* name) { return *form->Controls().Find(name); }
};

// Another program: the hives opened anew, one value set and saved.
void SetOutside(const std::filesystem::path& dir, const char* key, const char* name, std::int32_t n) {
  auto other = machine::MachineRegistry::Open(dir);
  registry::RegistrySession s(*other);
  ASSERT_TRUE(s.OpenKey(key, true));
  s.WriteInteger(name, n);
  s.CloseKey();
}

std::optional<std::int32_t> Saved(const std::filesystem::path& dir, const char* key, const char* name) {
  auto fresh = machine::MachineRegistry::Open(dir);
  registry::RegistrySession s(*fresh);
  if (!s.OpenKey(key, false) || !s.ValueExists(name)) return std::nullopt;
  return s.ReadInteger(name);
}

TEST(OutsideChanges, TheWindowsApplyKeepsWhatAnotherProgramSavedMeanwhile) {
  TempFolder tmp;
  const auto dir = tmp / "m";
  Window w(dir);
  w.form->ShowPage(11);
  ASSERT_FALSE(w.C("CheckBox11").Checked());
  SetOutside(dir, kExplorer, "NoFileMenu", 1);  // "Hide File menu", set by another program
  w.C("CheckBox16").SetChecked(true);           // "Disable Task Manager", set in the window
  w.C("BitBtn5").Click();
  ASSERT_FALSE(w.dialogs.messages.empty());
  EXPECT_EQ(w.dialogs.messages.back().text, "Changes applied successfully.");
  EXPECT_EQ(Saved(dir, kExplorer, "NoFileMenu"), 1);
  EXPECT_EQ(Saved(dir, kSystem, "DisableTaskMgr"), 1);
  EXPECT_EQ(Saved(dir, kExplorer, "NoDrives"), 0) << "the boxes nobody changed are written as shown";
}

}  // namespace
}  // namespace veltrix::testing
