// Access rights are the hive files' own. Root ignores file permissions, so
// the check runs this test program again as an unprivileged user on a prefix
// whose system.reg belongs to root while the rest belongs to that user, as a
// standard user meets HKEY_LOCAL_MACHINE.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "machine/machine_registry.h"
#include "machine/registry/machine_test_support.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using registry::Root;

constexpr const char* kChildPrefixVar = "VELTRIX_ACCESS_CHILD_PREFIX";
// The leading backslash suits the session calls; the one direct back-end call below passes kNtKey
// + 1 to drop it.
constexpr const char* kNtKey = "\\Software\\Microsoft\\Windows NT\\CurrentVersion";

TEST(MachineAccess, AHiveTheUserCannotWriteOpensForReadingOnly) {
  if (std::getenv(kChildPrefixVar)) GTEST_SKIP() << "this is the child run";
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to start a child as nobody; the contract checks it without root";
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody || ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no 'nobody' user or no setpriv";
  TempDir dir;
  // mkdtemp makes the folder for its owner alone, so nobody could not even pass through it to the
  // prefix. This sets mode 0705: the child may enter and list the folder but not write in it.
  fs::permissions(dir.Path(), fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const fs::path prefix = dir.Path() / "prefix";
  CopyFixturePrefix(prefix);
  // system.reg is left out on purpose: it stays root's with the mode CopyFixturePrefix gave it,
  // readable by others and writable by its owner only. The prefix folder itself does go to nobody,
  // so new files can be made beside user.reg.
  for (const fs::path& p : {prefix, prefix / "user.reg", prefix / "userdef.reg"}) {
    ASSERT_EQ(::chown(p.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  }
  const std::string system_before = ReadFile(prefix / "system.reg");
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  // The assignment before setpriv puts the variable in the child's environment only. The shell
  // opens child.log while still root, before setpriv drops the user, group and extra groups, so
  // the log can lie in a folder nobody cannot write to.
  const std::string command = std::string(kChildPrefixVar) + "='" + prefix.string() +
                              "' setpriv --reuid=nobody --regid=nogroup --clear-groups '" + self +
                              "' --gtest_filter=MachineAccessChild.* > '" + (dir.Path() / "child.log").string() +
                              "' 2>&1";
  const int status = std::system(command.c_str());
  const std::string log = ReadFile(dir.Path() / "child.log");
  EXPECT_EQ(status, 0) << log;
  // Exit status 0 alone proves little, since a run whose only test was skipped, or whose filter
  // matched none, also ends with 0. Such a run reports 0 tests passed, so this line shows that the
  // child's checks really ran.
  EXPECT_NE(log.find("[  PASSED  ] 1 test"), std::string::npos) << log;
  EXPECT_EQ(ReadFile(prefix / "system.reg"), system_before);
  EXPECT_NE(ReadFile(prefix / "user.reg").find("written by nobody"), std::string::npos);
}

TEST(MachineAccessChild, FullAccessIsRefusedWhereTheHiveIsReadOnly) {
  const char* prefix = std::getenv(kChildPrefixVar);
  if (!prefix) GTEST_SKIP() << "runs as the child of MachineAccess";
  ASSERT_NE(::geteuid(), 0u);
  auto reg = machine::MachineRegistry::Open(prefix);
  registry::RegistrySession s(*reg);
  s.SetRootKey(Root::LocalMachine);
  EXPECT_TRUE(s.KeyExists(kNtKey));
  // The key is there, as the line before shows, yet opening it without creating fails, because
  // OpenKey asks for full access. OpenKey and DeleteKey answer false, while CreateKey throws.
  EXPECT_FALSE(s.OpenKey(kNtKey, false));
  EXPECT_FALSE(s.OpenKey("\\Software\\NewKey", true));
  EXPECT_THROW(s.CreateKey("\\Software\\NewKey"), registry::ERegistryException);
  EXPECT_FALSE(s.DeleteKey("\\Software\\Classes\\.chm"));
  EXPECT_TRUE(s.KeyExists("\\Software\\Classes\\.chm"));
  EXPECT_EQ(registry::ReadRegString(s, kNtKey, "CurrentVersion"), "");  // the helpers open for full access
  // Goes past the session to ask the back-end for read access only: the value that the helper gave
  // up on above can now be read, and a write through the same key is still refused.
  auto key = reg->Open(Root::LocalMachine, kNtKey + 1, registry::Access::Read);
  ASSERT_TRUE(key);
  EXPECT_TRUE(key->QueryValue("CurrentVersion").has_value());
  EXPECT_FALSE(key->SetValue("CurrentVersion", {registry::ValueType::Sz, {0, 0}}));
  // The user's own hive is theirs to change.
  s.SetRootKey(Root::CurrentUser);
  ASSERT_TRUE(s.OpenKey("\\Software\\Mine", true));
  s.WriteString("v", "written by nobody");
  s.CloseKey();
}

}  // namespace
}  // namespace veltrix::testing
