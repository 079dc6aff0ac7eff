// Veltrix beside a real Wine on one prefix: Wine changes a hive between a
// page's Load and its Apply, and Apply while a wineserver runs hands the
// changes to that Wine instead of writing the hive files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "machine/machine_registry.h"
#include "machine/registry/machine_test_support.h"
#include "machine/wine/wine_import.h"
#include "machine/wine/wine_server.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using machine::MachineRegistry;
using registry::RegistrySession;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Ends the prefix's server however the test ends.
struct ServerGuard {
  fs::path prefix;
  ~ServerGuard() { RunWine(prefix, "wineserver -k"); }
};

const std::string kQuoted = "a \"q\" b\\c";
const std::string kLines = "line1\nline2";
const std::string kUnicode = "caf\xc3\xa9 \xe4\xb8\xad";

TEST(WineLive, ChangesMadeBesideWineAllLand) {
  if (!HaveWine()) GTEST_SKIP() << "Wine (wine64, wineboot, wineserver) is not installed";
  TempDir dir;
  const fs::path prefix = dir.Path() / "prefix";
  ServerGuard guard{prefix};
  RunWine(prefix, "wineboot -i");
  RunWine(prefix, "wineserver -w");
  ASSERT_TRUE(fs::exists(prefix / "user.reg")) << "wineboot made no prefix";

  auto reg = MachineRegistry::Open(prefix);
  RegistrySession s(*reg);
  ASSERT_TRUE(s.OpenKey("\\Software\\Live", true));
  s.WriteString("gone", "1");
  s.CloseKey();
  ASSERT_TRUE(s.OpenKey("\\Software\\Live\\Doomed", true));
  s.CloseKey();

  // Wine writes between Load and Apply; the Apply merges.
  RunWine(prefix, std::string(kWine64) + " reg add 'HKCU\\Software\\Live' /v outside /d wine /f");
  RunWine(prefix, "wineserver -w");
  ASSERT_TRUE(s.OpenKey("\\Software\\Live", false));
  s.WriteString("ours", "veltrix");
  s.CloseKey();
  {
    auto fresh = MachineRegistry::Open(prefix);
    RegistrySession f(*fresh);
    EXPECT_EQ(registry::ReadRegString(f, "\\Software\\Live", "outside"), "wine");
    EXPECT_EQ(registry::ReadRegString(f, "\\Software\\Live", "ours"), "veltrix");
  }

  // A server that lingers a while after its last client, as Wine's does
  // while its programs run; it saves the hives when it ends.
  RunWine(prefix, "wineserver -p20");
  for (int i = 0; i < 300 && !machine::WineServerRunning(prefix); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(machine::WineServerRunning(prefix));
  ASSERT_TRUE(machine::FindRunningWine(prefix)) << "the server's Wine was not found";
  reg->Refresh();
  EXPECT_TRUE(Contains(reg->TakeNotice(), "Wine saves its own changes to the registry files a little later"));
  EXPECT_EQ(reg->TakeNotice(), "") << "said once";

  const std::string before = ReadFile(prefix / "user.reg");
  reg->DeferFlushes(true);  // an Apply: one import at its end
  ASSERT_TRUE(s.OpenKey("\\Software\\Live\\Patch", true));
  s.WriteString(kQuoted, "C:\\dir\\\"x\"");
  s.WriteString(kLines, "one\ntwo");
  s.WriteString(kUnicode, kUnicode);
  s.WriteInteger("n", 42);
  s.CloseKey();
  ASSERT_TRUE(s.OpenKey("\\Software\\Live", false));
  EXPECT_TRUE(s.DeleteValue("gone"));
  s.CloseKey();
  EXPECT_TRUE(s.DeleteKey("\\Software\\Live\\Doomed"));
  reg->DeferFlushes(false);
  reg->Flush();
  EXPECT_EQ(ReadFile(prefix / "user.reg"), before) << "Veltrix wrote a hive while Wine ran";

  const std::string seen = RunWine(prefix, std::string(kWine64) + " reg query 'HKCU\\Software\\Live' /s");
  EXPECT_TRUE(Contains(seen, "    a \"q\" b\\c    REG_SZ    C:\\dir\\\"x\"\n")) << seen;
  EXPECT_TRUE(Contains(seen, "    n    REG_DWORD    0x2a\n")) << seen;
  EXPECT_TRUE(Contains(seen, "    outside    REG_SZ    wine\n")) << seen;
  EXPECT_FALSE(Contains(seen, "    gone    ")) << seen;
  EXPECT_FALSE(Contains(seen, "Doomed")) << seen;

  // Once Wine has saved, the hive holds exactly what was written.
  RunWine(prefix, "wineserver -w");
  auto fresh = MachineRegistry::Open(prefix);
  RegistrySession f(*fresh);
  ASSERT_TRUE(f.OpenKey("\\Software\\Live\\Patch", false));
  EXPECT_EQ(f.ReadString(kQuoted), "C:\\dir\\\"x\"");
  EXPECT_EQ(f.ReadString(kLines), "one\ntwo");
  EXPECT_EQ(f.ReadString(kUnicode), kUnicode);
  EXPECT_EQ(f.ReadInteger("n"), 42);
}

}  // namespace
}  // namespace veltrix::testing
