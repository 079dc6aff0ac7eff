// Real Wine as the peer: Wine reads what Veltrix writes into a prefix, and
// Veltrix reads what Wine writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include "machine/machine_registry.h"
#include "machine/registry/machine_test_support.h"
#include "machine/wine/wine_server.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using registry::RegistrySession;
using registry::Root;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The two sides take turns on one prefix: each has to finish and have its changes on disk before
// the other opens the hives, which is why the waits and the inner block stand where they do.
TEST(WinePeer, WineReadsWhatVeltrixWritesAndVeltrixReadsWhatWineWrites) {
  if (!HaveWine()) GTEST_SKIP() << "wine64 is not installed";
  TempDir dir;
  const fs::path prefix = dir.Path() / "prefix";
  RunWine(prefix, "wineboot -i");
  // Waits for the server to end, since it saves the hives as it does so.
  RunWine(prefix, "wineserver -w");
  ASSERT_TRUE(fs::exists(prefix / "system.reg")) << "wineboot made no prefix";

  {
    auto reg = machine::MachineRegistry::Open(prefix);
    RegistrySession s(*reg);
    // No root is set yet, so the key goes under the current user, as the HKCU query below
    // confirms.
    ASSERT_TRUE(s.OpenKey("\\Software\\VeltrixPeer", true));
    // The empty name is the key's default value, which Wine lists as (Default).
    s.WriteString("", "default text");
    s.WriteString("sz", "C:\\Program Files\\\"quoted\" [x]");
    s.WriteExpandString("expand", "%SystemRoot%\\system32");
    s.WriteInteger("dword", 42);
    s.WriteValue("binary", {registry::ValueType::Binary, {0x01, 0x02, 0xab}});
    s.CloseKey();
    s.SetRootKey(Root::LocalMachine);
    ASSERT_TRUE(s.OpenKey("\\Software\\VeltrixPeer", true));
    // A bool is stored as a DWORD, so Wine shows 0x1.
    s.WriteBool("flag", true);
    s.CloseKey();
  }
  const std::string user = RunWine(prefix, std::string(kWine64) + " reg query 'HKCU\\Software\\VeltrixPeer'");
  // Wine prints name, type and data four spaces apart; matching the whole line checks all three at
  // once.
  EXPECT_TRUE(Contains(user, "    (Default)    REG_SZ    default text\n")) << user;
  EXPECT_TRUE(Contains(user, "    sz    REG_SZ    C:\\Program Files\\\"quoted\" [x]\n")) << user;
  EXPECT_TRUE(Contains(user, "    expand    REG_EXPAND_SZ    %SystemRoot%\\system32\n")) << user;
  EXPECT_TRUE(Contains(user, "    dword    REG_DWORD    0x2a\n")) << user;
  EXPECT_TRUE(Contains(user, "    binary    REG_BINARY    0102AB\n")) << user;
  const std::string machine = RunWine(prefix, std::string(kWine64) + " reg query 'HKLM\\Software\\VeltrixPeer' /v flag");
  EXPECT_TRUE(Contains(machine, "    flag    REG_DWORD    0x1\n")) << machine;
  // The server lingers a moment after its last client: Veltrix must see it.
  EXPECT_TRUE(machine::WineServerRunning(prefix));
  // Waits the server out, so that the additions below begin from saved hives.
  RunWine(prefix, "wineserver -w");

  const std::string add = std::string(kWine64) + " reg add 'HKCU\\Software\\FromWine' /f ";
  RunWine(prefix, add + "/v text /t REG_SZ /d 'hello \"wine\" world'");
  RunWine(prefix, add + "/v number /t REG_DWORD /d 7");
  RunWine(prefix, add + "/v bytes /t REG_BINARY /d 0a0b0c");
  RunWine(prefix, add + "/v path /t REG_EXPAND_SZ /d '%TEMP%\\sub'");
  RunWine(prefix, "wineserver -w");  // the server writes the hives as it ends

  // Opened only now, because a registry read before the server ended could miss the added values.
  auto reg = machine::MachineRegistry::Open(prefix);
  RegistrySession s(*reg);
  ASSERT_TRUE(s.OpenKey("\\Software\\FromWine", false));
  EXPECT_EQ(s.ReadString("text"), "hello \"wine\" world");
  EXPECT_EQ(s.ReadInteger("number"), 7);
  auto bytes = s.ReadValue("bytes");
  // Stops here if the value is missing, before it is dereferenced.
  ASSERT_TRUE(bytes);
  EXPECT_EQ(*bytes, (registry::RegValue{registry::ValueType::Binary, {0x0a, 0x0b, 0x0c}}));
  // The type has to survive as well as the text, and ReadString returns %TEMP% unexpanded.
  EXPECT_EQ(s.ReadValue("path")->type, registry::ValueType::ExpandSz);
  EXPECT_EQ(s.ReadString("path"), "%TEMP%\\sub");
  // And what Veltrix wrote before survived Wine's own save.
  ASSERT_TRUE(s.OpenKey("\\Software\\VeltrixPeer", false));
  // Wine loaded this value and wrote the hive out again, so its quotes and backslashes have been
  // through both programs' escaping.
  EXPECT_EQ(s.ReadString("sz"), "C:\\Program Files\\\"quoted\" [x]");
}

}  // namespace
}  // namespace veltrix::testing
