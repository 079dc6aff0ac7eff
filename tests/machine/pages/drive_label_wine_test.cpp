// Wine as the judge of the Drives page's label: after Apply, a fresh Wine
// reports the label for the drive's root, and no label once it is emptied.
#include <gtest/gtest.h>

#include "app/form_model.h"
#include "machine/machine_platform.h"
#include "machine/registry/machine_test_support.h"
#include "platform/registry/registry_session.h"
#include "ui/control.h"
#include "ui/queued_dialogs.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;

// Sets the label of drive `letter` on the Drives page and applies; the
// machine is closed (its hives saved) when this returns.
std::string ApplyLabel(const fs::path& prefix, const std::string& letter, const std::string& label) {
  auto machine = machine::MachinePlatform::Open(prefix);
  platform::Platform view = machine->View();
  registry::RegistrySession reg{*view.registry};
  ui::QueuedDialogs dialogs;
  app::FormModel form(reg, dialogs, view);
  form.Controls().Find("ComboBox2")->SetItemCaptions({"C", "D"});
  form.ShowPage(4);
  form.Controls().Find("ComboBox2")->SetItemIndex(letter == "C" ? 0 : 1);
  form.Controls().Find("Ledit14")->SetText(label);
  form.Controls().Find("BitBtn5")->Click();
  reg.CloseKey();
  return dialogs.messages.empty() ? "" : dialogs.messages.back().text;
}

TEST(DriveLabelWinePeer, AFreshWineReportsTheLabelAppliedAndNoneOnceItIsEmptied) {
  if (!HaveWine()) GTEST_SKIP() << "wine64 is not installed";
  if (std::string(VELTRIX_VOLUME_LABEL_EXE).empty()) GTEST_SKIP() << "MinGW-w64 (x86_64-w64-mingw32-gcc) is not installed";
  TempDir dir;
  const fs::path prefix = dir.Path() / "prefix";
  RunWine(prefix, "wineboot -i");
  RunWine(prefix, "wineserver -w");
  ASSERT_TRUE(fs::exists(prefix / "system.reg")) << "wineboot made no prefix";
  // D: is a data folder of the user's.
  fs::create_directories(dir.Path() / "data");
  fs::create_symlink(dir.Path() / "data", prefix / "dosdevices" / "d:");

  const std::string ask = std::string(kWine64) + " '" + VELTRIX_VOLUME_LABEL_EXE + "' ";
  for (const char* letter : {"C", "D"}) {
    for (const char* label : {"Système 2", ""}) {
      ASSERT_EQ(ApplyLabel(prefix, letter, label), "Changes applied successfully.") << letter << " " << label;
      // Wine reads a drive's label when it first looks at the drive: a new
      // server each time.
      RunWine(prefix, "wineserver -k");
      RunWine(prefix, "wineserver -w");
      EXPECT_EQ(RunWine(prefix, ask + "'" + letter + ":\\'"), std::string("[") + label + "]\n") << letter;
      RunWine(prefix, "wineserver -w");
    }
  }
}

}  // namespace
}  // namespace veltrix::testing
