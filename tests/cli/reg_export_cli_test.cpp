// veltrix-cli --export-reg: an entry's reverse, imported by Wine's own
// registry editor, brings back what the entry replaced.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "cli/cli_child.h"
#include "machine/registry/machine_test_support.h"
#include "support/temp_folder.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kExplorer = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* kDesktop = "Control Panel\\Desktop";

// The id goes through as text, just as a user would type it, so a test can also ask for an entry
// that doesn't exist.
Result ExportReg(const fs::path& machine, const std::string& id, const fs::path& file) {
  return RunChild({VELTRIX_CLI, "--machine", machine.string(), "--export-reg", id, "--reverse", file.string()});
}

TEST(RegExportCli, WinesRegeditImportsTheReverseAndTheValuesComeBack) {
  if (!HaveWine()) GTEST_SKIP() << "Wine (wine64, wineboot, wineserver) is not installed";
  TempDir dir;
  const fs::path prefix = dir.Path() / "prefix";
  RunWine(prefix, "wineboot -i");
  // Waits until the Wine server has ended, so the hive files are on disk before they are read
  // directly.
  RunWine(prefix, "wineserver -w");
  ASSERT_TRUE(fs::exists(prefix / "user.reg")) << "wineboot made no prefix";
  // What the new prefix holds now is the expected end result, so the test hard-codes no defaults.
  const auto menu_before = Readback(prefix).String(Root::CurrentUser, kDesktop, "MenuShowDelay");
  const auto file_menu_before = Readback(prefix).Dword(Root::CurrentUser, kExplorer, "NoFileMenu");

  ASSERT_EQ(Cli(prefix, "show misc; set CheckBox11 on; set SpinEdit1 517; command apply").status, 0);
  // These two checks prove the apply really changed both values. Without them the comparisons at
  // the end could pass with nothing ever written.
  ASSERT_EQ(Readback(prefix).String(Root::CurrentUser, kDesktop, "MenuShowDelay"), "517");
  ASSERT_EQ(Readback(prefix).Dword(Root::CurrentUser, kExplorer, "NoFileMenu"), 1);

  const fs::path reg = dir.Path() / "undo.reg";
  // The apply above is the first on this prefix, so its entry has id 1.
  const Result r = ExportReg(prefix, "1", reg);
  ASSERT_EQ(r.status, 0) << r.err;
  // Wine's regedit takes a leading slash for a switch: the file goes by its Z: path.
  std::string windows_path = "Z:" + reg.string();
  std::replace(windows_path.begin(), windows_path.end(), '/', '\\');
  // /S imports without asking for confirmation, which nobody could answer in a test run.
  RunWine(prefix, std::string(kWine64) + " regedit /S '" + windows_path + "'");
  RunWine(prefix, "wineserver -w");  // the server writes the hives as it ends

  EXPECT_EQ(Readback(prefix).String(Root::CurrentUser, kDesktop, "MenuShowDelay"), menu_before);
  EXPECT_EQ(Readback(prefix).Dword(Root::CurrentUser, kExplorer, "NoFileMenu"), file_menu_before);
}

TEST(RegExportCli, AnUnknownEntryIsExitTwoAndWritesNothing) {
  TempFolder tmp;
  const Result r = ExportReg(tmp / "m", "7", tmp / "out.reg");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "veltrix-cli: no history entry \"7\"\n");
  EXPECT_FALSE(fs::exists(tmp / "out.reg"));
  // The script alone decides this refusal: the message names neither the missing machine nor the
  // entry.
  const Result script = RunChild({VELTRIX_CLI, "--export-reg", "1", "out.reg", "-e", "show misc"});
  EXPECT_EQ(script.status, 2);
  EXPECT_EQ(script.err, "veltrix-cli: --export-reg runs no script (see --help)\n");
}

}  // namespace
}  // namespace veltrix::testing
