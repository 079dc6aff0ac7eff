// Wine as the judge of Designer XP's manifest: an x64 program given one loads
// the common controls of version 6, which the XP style comes from.
#include <gtest/gtest.h>

#include "app/form_model.h"
#include "machine/machine_platform.h"
#include "machine/registry/machine_test_support.h"
#include "platform/registry/registry_session.h"
#include "ui/queued_dialogs.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;

TEST(DesignerWinePeer, AnX64ProgramWithItsManifestGetsTheVersion6CommonControls) {
  // Both the Wine program and the cross-compiled test program are needed; without either the test
  // is skipped, not failed.
  if (!HaveWine()) GTEST_SKIP() << "wine64 is not installed";
  if (std::string(VELTRIX_COMMON_CONTROLS_EXE).empty())
    GTEST_SKIP() << "MinGW-w64 (x86_64-w64-mingw32-gcc) is not installed";
  TempDir dir;
  const fs::path prefix = dir.Path() / "prefix";
  RunWine(prefix, "wineboot -i");
  // Waits for the Wine server to end, which is when it has written the registry files, so
  // system.reg can be checked next.
  RunWine(prefix, "wineserver -w");
  ASSERT_TRUE(fs::exists(prefix / "system.reg")) << "wineboot made no prefix";
  const fs::path tools = prefix / "drive_c" / "tools";
  fs::create_directories(tools);
  fs::copy_file(VELTRIX_COMMON_CONTROLS_EXE, tools / "controls.exe");
  const std::string run = std::string(kWine64) + " 'C:\\tools\\controls.exe'";
  const std::string before = RunWine(prefix, run);
  // This is the baseline: without a manifest the program gets the library from system32, so a
  // later difference comes from the manifest.
  EXPECT_EQ(before, "C:\\windows\\system32\\comctl32.dll\n");
  RunWine(prefix, "wineserver -w");

  {
    // The block closes the form, the session and the machine before Wine starts on the same prefix
    // again.
    auto machine = machine::MachinePlatform::Open(prefix);
    platform::Platform view = machine->View();
    registry::RegistrySession reg{*view.registry};
    ui::QueuedDialogs dialogs;
    app::FormModel form(reg, dialogs, view);
    form.ShowPage(17);
    // Dropping the program on the page is what writes the manifest next to it, under the program's
    // name plus .manifest.
    form.Drop({"C:\\tools\\controls.exe"});
    EXPECT_TRUE(dialogs.messages.empty());
  }
  EXPECT_EQ(fs::file_size(tools / "controls.exe.manifest"), 516u);
  const std::string after = RunWine(prefix, run);
  // The search text stops after 6.0., so the rest of the version may differ between Wine releases.
  EXPECT_NE(after.find("\\winsxs\\amd64_microsoft.windows.common-controls_6595b64144ccf1df_6.0."), std::string::npos)
      << after;
  RunWine(prefix, "wineserver -w");
}

}  // namespace
}  // namespace veltrix::testing
