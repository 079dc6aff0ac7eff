// The machine registry over a copy of a real Wine prefix: root mapping, link
// keys, the hardware keys, and the refusals that keep data safe.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>

#include "machine/machine_registry.h"
#include "machine/registry/machine_test_support.h"
#include "machine/wine/wine_server.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "support/fake_wine_server.h"
#include "support/registry_contract.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using registry::RegistrySession;
using registry::Root;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Gives each test its own writable copy of the fixture hives, opened as a registry, so a test may
// change or break them freely. The member order matters: prefix_ is built from dir_, and reg_,
// declared last, is destroyed before dir_ removes the folder.
class MachineRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyFixturePrefix(prefix_);
    reg_ = machine::MachineRegistry::Open(prefix_);
  }
  // Uses a session of its own, so the caller's root and open key stay as they are. A key that does
  // not open gives an empty list, the same as a key without subkeys; a test that compares two
  // lists should first check that one is not empty.
  std::vector<std::string> KeyNames(Root root, const std::string& path) {
    RegistrySession s(*reg_);
    s.SetRootKey(root);
    std::vector<std::string> names;
    if (s.OpenKey(path, false)) s.GetKeyNames(names);
    return names;
  }

  TempDir dir_;
  fs::path prefix_ = dir_.Path() / "prefix";
  std::unique_ptr<machine::MachineRegistry> reg_;
};

TEST_F(MachineRegistryTest, RootsMapAsWineMapsThem) {
  RegistrySession s(*reg_);
  EXPECT_EQ(reg_->UserSid(), "S-1-5-21-0-0-0-1000");
  s.SetRootKey(Root::ClassesRoot);
  // An empty value name asks for the key's default value.
  EXPECT_EQ(registry::ReadRegString(s, "\\.chm", ""), "chm.file");
  s.SetRootKey(Root::Users);
  // The list shows the name as .Default, while the lookup below finds it as .DEFAULT.
  EXPECT_EQ(KeyNames(Root::Users, "\\"), (std::vector<std::string>{".Default", "S-1-5-21-0-0-0-1000"}));
  EXPECT_EQ(registry::ReadRegString(s, "\\.DEFAULT\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                                    "AppData"),
            "C:\\users\\root\\AppData\\Roaming");
  EXPECT_EQ(registry::ReadRegString(s, "\\S-1-5-21-0-0-0-1000\\Control Panel\\Colors", "ActiveTitle"), "50 150 250");
  // A SID other than the prefix's own user has no key here.
  EXPECT_FALSE(s.KeyExists("\\S-1-5-21-9-9-9-9"));
  // Writes through HKEY_USERS\<sid> land in user.reg, seen as HKEY_CURRENT_USER.
  ASSERT_TRUE(s.OpenKey("\\S-1-5-21-0-0-0-1000\\Software\\ViaUsers", true));
  s.WriteString("v", "1");
  s.CloseKey();
  s.SetRootKey(Root::CurrentUser);
  EXPECT_EQ(registry::ReadRegString(s, "\\Software\\ViaUsers", "v"), "1");
}

TEST_F(MachineRegistryTest, LinkKeysAreFollowed) {
  // Software\Wow6432Node\Classes links to Software\Classes\Wow6432Node, whose
  // AppId links on to Software\Classes\AppId.
  const auto direct = KeyNames(Root::LocalMachine, "\\Software\\Classes\\AppId");
  // Without this check, two paths that both failed to open would compare equal as empty lists.
  ASSERT_FALSE(direct.empty());
  // Two links in a row: Software\Wow6432Node\Classes\AppId becomes
  // Software\Classes\Wow6432Node\AppId, which becomes Software\Classes\AppId. The next line starts
  // from HKEY_CLASSES_ROOT and needs only the second link.
  EXPECT_EQ(KeyNames(Root::LocalMachine, "\\Software\\Wow6432Node\\Classes\\AppId"), direct);
  EXPECT_EQ(KeyNames(Root::ClassesRoot, "\\Wow6432Node\\AppId"), direct);
  RegistrySession s(*reg_);
  s.SetRootKey(Root::LocalMachine);
  // Creating through links must put the new key below the final target, so it is looked for there
  // by its direct path.
  ASSERT_TRUE(s.OpenKey("\\Software\\Wow6432Node\\Classes\\AppId\\" + direct.front() + "\\Made", true));
  s.CloseKey();
  EXPECT_TRUE(s.KeyExists("\\Software\\Classes\\AppId\\" + direct.front() + "\\Made"));
}

TEST_F(MachineRegistryTest, DeletingALinkRemovesTheLinkNotItsTarget) {
  RegistrySession s(*reg_);
  s.SetRootKey(Root::LocalMachine);
  const auto target = KeyNames(Root::LocalMachine, "\\Software\\Classes\\AppId");
  // Links are followed on the way to a key, but the last part of a path to delete is taken as it
  // stands. Following it too would remove Software\Classes\AppId with everything below it.
  EXPECT_TRUE(s.DeleteKey("\\Software\\Classes\\Wow6432Node\\AppId"));
  EXPECT_FALSE(s.KeyExists("\\Software\\Classes\\Wow6432Node\\AppId"));
  EXPECT_EQ(KeyNames(Root::LocalMachine, "\\Software\\Classes\\AppId"), target);
  // The same with the other link: only the Classes entry below Software\Wow6432Node goes, while
  // its target, Software\Classes\Wow6432Node, remains.
  EXPECT_TRUE(s.DeleteKey("\\Software\\Wow6432Node\\Classes"));
  EXPECT_FALSE(s.KeyExists("\\Software\\Wow6432Node\\Classes"));
  EXPECT_TRUE(s.KeyExists("\\Software\\Classes\\Wow6432Node"));
}

TEST_F(MachineRegistryTest, HardwareKeysComeFromTheHostAndAreNeverSaved) {
  // Listed before anything looks into them; their facts are read on the way in,
  // whatever the letter case or depth of the first path.
  const auto top = KeyNames(Root::LocalMachine, "\\");
  EXPECT_NE(std::find(top.begin(), top.end(), "Hardware"), top.end());
  EXPECT_EQ(KeyNames(Root::LocalMachine, "\\HARDWARE\\description\\system\\CentralProcessor"),
            std::vector<std::string>{"0"});
  RegistrySession s(*reg_);
  s.SetRootKey(Root::LocalMachine);
  ASSERT_TRUE(s.OpenKey("\\Hardware\\Description\\System", false));
  EXPECT_EQ(s.ReadString("Identifier"), "AT compatible");
  // Only the presence of these two values is checked, as their text differs from host to host.
  EXPECT_TRUE(s.ValueExists("SystemBiosDate"));
  EXPECT_TRUE(s.ValueExists("VideoBiosDate"));
  ASSERT_TRUE(s.OpenKey("\\Hardware\\Description\\System\\CentralProcessor\\0", false));
  EXPECT_FALSE(s.ReadString("VendorIdentifier").empty());
  if (s.ValueExists("~MHz")) {  // not every processor tells
    EXPECT_GT(s.ReadInteger("~MHz"), 0);
  }
  EXPECT_FALSE(s.ReadString("Identifier").empty());
  // This write succeeds, but lives in memory alone; the last check looks for its text in the file.
  s.WriteString("Scratch", "memory only");
  // A change outside Hardware is needed to have system.reg written at all. Otherwise the two
  // checks for absent text would pass on a file that no save had touched.
  ASSERT_TRUE(s.OpenKey("\\Software\\Veltrix", true));
  s.WriteString("saved", "yes");
  s.CloseKey();
  const std::string saved = ReadFile(prefix_ / "system.reg");
  EXPECT_TRUE(Contains(saved, "[Software\\\\Veltrix]"));
  EXPECT_FALSE(Contains(saved, "[Hardware"));
  EXPECT_FALSE(Contains(saved, "memory only"));
}

TEST_F(MachineRegistryTest, AMalformedHiveNamesFileAndLineAndStaysUntouched) {
  struct Case {
    std::string text;
    std::string line;
  };
  const std::string head = kMachineHiveHeader;
  const Case cases[] = {
      {"REGEDIT4\n", "line 1"},
      {head + "\n[Software\\\\A] 1\n#time=1\n\"v\"=\"1\"\nnonsense\n", "line 9"},
      {head + "\"v\"=\"outside\"\n", "line 5"},
      {head + "\n[Software\\\\A 1\n", "line 6"},
  };
  for (const auto& c : cases) {
    WriteFile(prefix_ / "system.reg", c.text);
    const std::string error = RegistryError([&] { machine::MachineRegistry::Open(prefix_); });
    EXPECT_TRUE(Contains(error, (prefix_ / "system.reg").string())) << error;
    EXPECT_TRUE(Contains(error, c.line)) << error;
    EXPECT_EQ(ReadFile(prefix_ / "system.reg"), c.text);
  }
}

TEST_F(MachineRegistryTest, AMalformedValueIsReportedWhenReadAndTheHiveIsNeverOverwritten) {
  const std::string text =
      std::string(kMachineHiveHeader) +
      "\n[Software\\\\Bad] 1\n#time=1\n\"v\"=dword:zz\n"
      "\n[Software\\\\Good] 1\n#time=1\n\"v\"=dword:00000001\n";
  WriteFile(prefix_ / "system.reg", text);
  reg_ = machine::MachineRegistry::Open(prefix_);
  RegistrySession s(*reg_);
  s.SetRootKey(Root::LocalMachine);
  // The sound key stays readable although another key in the same hive is damaged.
  EXPECT_EQ(registry::ReadPolicyFlag(s, "\\Software\\Good", "v"), true);
  const std::string error = RegistryError([&] { registry::ReadPolicyFlag(s, "\\Software\\Bad", "v"); });
  EXPECT_TRUE(Contains(error, "system.reg, line 8")) << error;
  ASSERT_TRUE(s.OpenKey("\\Software\\Good", false));
  s.WriteInteger("v", 0);
  // The change to Good is accepted in memory, but saving it fails on the damaged value in Bad, and
  // the file must keep its old bytes, the bad line included.
  EXPECT_TRUE(Contains(RegistryError([&] { s.CloseKey(); }), "line 8"));
  EXPECT_EQ(ReadFile(prefix_ / "system.reg"), text);
}

// Runs once for each place a server's socket may be. In each round a change is made first, then a
// server appears, and from then on changes and saves must be refused while reads go on. When the
// server is gone, the pending change can be saved.
TEST_F(MachineRegistryTest, NothingIsWrittenWhileWineRuns) {
  // Upstream Wine's socket folder, and Debian's named in the prefix.
  WriteFile(prefix_ / "wineserver", "veltrix-test-" + std::to_string(::getpid()) + "\n");
  const auto sockets = machine::WineServerSockets(prefix_);
  ASSERT_EQ(sockets.size(), 2u);
  // The second socket comes from the name in the wineserver file: it lies two levels below /tmp/
  // plus that name. The process id in the name keeps test runs at the same time apart.
  EXPECT_EQ(sockets[1].parent_path().parent_path(), fs::path("/tmp") / ("veltrix-test-" + std::to_string(::getpid())));
  for (const auto& socket : sockets) {
    SCOPED_TRACE(socket.string());
    const std::string before = ReadFile(prefix_ / "user.reg");
    RegistrySession s(*reg_);
    // No root is set, so the session works in HKEY_CURRENT_USER, and that is why user.reg is the
    // file watched here.
    ASSERT_TRUE(s.OpenKey("\\Software\\Pending", true));
    // Not yet saved; new data each round, since the same data again changes nothing.
    const std::string pending = "before Wine started at " + socket.parent_path().string();
    s.WriteString("v", pending);
    {
      FakeWineServer server(socket);
      ASSERT_TRUE(machine::WineServerRunning(prefix_));
      const std::string error = RegistryError([&] { s.WriteString("v", "x"); });
      EXPECT_TRUE(Contains(error, "Wine is running on this prefix")) << error;
      EXPECT_TRUE(Contains(error, "wineserver -k")) << error;
      EXPECT_TRUE(Contains(RegistryError([&] { s.OpenKey("\\Software\\Other", true); }), "wineserver -k"));
      // DeleteValue reports the refusal by returning false, where WriteString and OpenKey throw an
      // error that tells how to stop Wine.
      EXPECT_FALSE(s.DeleteValue("v"));
      EXPECT_EQ(s.ReadString("v"), pending);  // reads still work
      // Closing the key is what saves the hive, so the change made before the server started is
      // refused here and the file stays as it was.
      EXPECT_TRUE(Contains(RegistryError([&] { s.CloseKey(); }), "Wine is running"));
      EXPECT_EQ(ReadFile(prefix_ / "user.reg"), before);
    }
    EXPECT_FALSE(machine::WineServerRunning(prefix_));
    // The refused save did not drop the change: it is still in memory, and opening and closing the
    // key again writes it out.
    ASSERT_TRUE(s.OpenKey("\\Software\\Pending", true));
    s.CloseKey();
    EXPECT_TRUE(Contains(ReadFile(prefix_ / "user.reg"), "before Wine started at "));
    reg_ = machine::MachineRegistry::Open(prefix_);
  }
}

TEST_F(MachineRegistryTest, AValueWrittenWithTheDataItHoldsLeavesItsHiveUntouched) {
  const std::string before = ReadFile(prefix_ / "user.reg");
  RegistrySession s(*reg_);
  s.SetRootKey(Root::CurrentUser);
  ASSERT_TRUE(s.OpenKey("\\Control Panel\\Colors", true));
  // Reads the present text first, so that the write below repeats exactly the data the value
  // already holds.
  const std::string color = s.ReadString("ActiveTitle");
  {
    // Even while Wine runs: nothing changes, so nothing is refused.
    WriteFile(prefix_ / "wineserver", "veltrix-test-noop-" + std::to_string(::getpid()) + "\n");
    // Index 1 is the socket named by the wineserver file just written, which keeps the fake server
    // out of the place index 0 stands for.
    FakeWineServer server(machine::WineServerSockets(prefix_)[1]);
    s.WriteString("ActiveTitle", color);
  }
  s.CloseKey();
  EXPECT_EQ(ReadFile(prefix_ / "user.reg"), before);

  // The same text as another type is a change.
  ASSERT_TRUE(s.OpenKey("\\Control Panel\\Colors", true));
  // Type and data together decide whether a write changes anything: the text is equal, but going
  // from Sz to ExpandSz marks the hive as changed, and closing the key rewrites user.reg.
  s.WriteExpandString("ActiveTitle", color);
  EXPECT_EQ(s.ReadValue("ActiveTitle")->type, registry::ValueType::ExpandSz);
  s.CloseKey();
  EXPECT_NE(ReadFile(prefix_ / "user.reg"), before);
}

// The name becomes one folder below /tmp, so it must be a single plain path part. One with a
// slash, the name .. and an empty file are all passed over, which leaves just the one socket that
// does not depend on the file.
TEST_F(MachineRegistryTest, AServerFolderNameThatLeadsElsewhereIsIgnored) {
  for (const char* name : {"../etc", "a/b", "..", ""}) {
    WriteFile(prefix_ / "wineserver", name);
    EXPECT_EQ(machine::WineServerSockets(prefix_).size(), 1u) << name;
  }
}

}  // namespace
}  // namespace veltrix::testing
