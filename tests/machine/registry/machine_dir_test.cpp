// Choosing the machine folder and making a fresh machine in it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "machine/fresh_machine.h"
#include "machine/machine_dir.h"
#include "machine/machine_registry.h"
#include "machine/registry/machine_test_support.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "support/scoped_env.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using registry::Root;

// The table runs down the order of precedence: the command-line folder, then WINEPREFIX, both used
// as they stand, then XDG_DATA_HOME with veltrix/machine added, then the same below
// HOME/.local/share. An empty WINEPREFIX counts as not given (third row), and a relative
// XDG_DATA_HOME is passed over (fourth row).
TEST(MachineDir, FirstMatchWins) {
  struct Case {
    std::optional<fs::path> cli;
    const char* wineprefix;
    const char* xdg;
    fs::path expected;
  };
  const Case cases[] = {
      {fs::path("/m/cli"), "/m/wine", "/m/xdg", "/m/cli"},
      {std::nullopt, "/m/wine", "/m/xdg", "/m/wine"},
      {std::nullopt, "", "/m/xdg", "/m/xdg/veltrix/machine"},
      {std::nullopt, nullptr, "relative/xdg", "/home/tester/.local/share/veltrix/machine"},
      {std::nullopt, nullptr, nullptr, "/home/tester/.local/share/veltrix/machine"},
  };
  // HOME is fixed for the whole test, so the expected fallback paths do not depend on who runs it.
  ScopedEnv home("HOME", "/home/tester");
  for (const auto& c : cases) {
    // Both guards live for one round only, so no row sees the variables of the row before it.
    ScopedEnv w("WINEPREFIX", c.wineprefix);
    ScopedEnv x("XDG_DATA_HOME", c.xdg);
    EXPECT_EQ(machine::ChooseMachineDir(c.cli), c.expected);
  }
}

TEST(MachineDir, AMissingOrEmptyFolderBecomesAFreshMachine) {
  TempDir dir;
  fs::create_directory(dir.Path() / "empty");
  // Two starting points must give the same machine: a path whose parent is missing as well, and a
  // folder that exists but holds nothing.
  for (const fs::path& m : {dir.Path() / "missing" / "machine", dir.Path() / "empty"}) {
    machine::PrepareMachine(m);
    // read_symlink returns the stored text, not the resolved path. The target of c: is relative to
    // dosdevices, so the drive still resolves when the whole machine folder is moved.
    EXPECT_EQ(fs::read_symlink(m / "dosdevices" / "c:"), "../drive_c");
    EXPECT_EQ(fs::read_symlink(m / "dosdevices" / "z:"), "/");
    const std::string user = machine::MachineUserName();
    for (const char* folder : {"drive_c/windows/system32", "drive_c/Program Files"}) EXPECT_TRUE(fs::is_directory(m / folder));
    EXPECT_TRUE(fs::is_directory(m / "drive_c" / "users" / user / "AppData" / "Roaming"));
    // Each escaped pair of backslashes here is a doubled backslash in the file, the way hive text
    // writes a key separator. The three headers differ only in the branch of the registry they
    // name.
    EXPECT_TRUE(ReadFile(m / "system.reg").starts_with(
        "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n"));
    EXPECT_TRUE(ReadFile(m / "user.reg").starts_with(
        "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\S-1-5-21-0-0-0-1000\n\n#arch=win64\n"));
    EXPECT_TRUE(ReadFile(m / "userdef.reg").starts_with(
        "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\User\\\\.Default\n\n#arch=win64\n"));

    // Opening the new folder shows that the files just written load as hives. The SID expected
    // next is the one in the header of user.reg.
    auto reg = machine::MachineRegistry::Open(m);
    EXPECT_EQ(reg->UserSid(), "S-1-5-21-0-0-0-1000");
    registry::RegistrySession s(*reg);
    s.SetRootKey(Root::LocalMachine);
    // The odd letter case is deliberate: key names must match whatever case they are asked for in.
    const std::string nt = "\\software\\microsoft\\windows NT\\Currentversion";
    EXPECT_EQ(registry::ReadRegString(s, nt, "ProductName"), "Microsoft Windows XP");
    EXPECT_EQ(registry::ReadRegString(s, nt, "CurrentVersion"), "5.1");
    EXPECT_EQ(registry::ReadRegString(s, nt, "CurrentBuildNumber"), "2600");
    EXPECT_EQ(registry::ReadRegString(s, nt, "RegisteredOwner"), user);
    EXPECT_TRUE(registry::ReadPolicyFlag(s, "\\SYSTEM\\CurrentControlSet\\Services\\Cdrom", "AutoRun"));
    s.SetRootKey(Root::CurrentUser);
    EXPECT_EQ(registry::ReadRegString(s, "\\Control Panel\\Desktop", "MenuShowDelay"), "400");
    EXPECT_TRUE(s.KeyExists("\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer"));
    EXPECT_TRUE(s.KeyExists("\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System"));
    // Below HKEY_USERS the default user's hive and the user's own hive appear side by side, each
    // under its own name.
    s.SetRootKey(Root::Users);
    EXPECT_TRUE(s.KeyExists("\\.DEFAULT\\Control Panel\\Desktop"));
    EXPECT_TRUE(s.KeyExists("\\S-1-5-21-0-0-0-1000\\Control Panel\\Desktop"));
    // Nothing is left beside the machine.
    for (const auto& entry : fs::directory_iterator(m.parent_path())) {
      // The parent listed here is dir/missing in the first round and the temporary folder itself
      // in the second.
      EXPECT_EQ(entry.path().filename().string().find(".veltrix-new-"), std::string::npos) << entry.path();
    }
  }
}

// The fixture copy holds three hive files and no dosdevices, so the missing folder at the end
// shows that PrepareMachine did not fill in the parts a fresh machine would get.
TEST(MachineDir, AnExistingPrefixIsUsedAsItIs) {
  TempDir dir;
  CopyFixturePrefix(dir.Path());
  const std::string before = ReadFile(dir.Path() / "system.reg");
  machine::PrepareMachine(dir.Path());
  EXPECT_EQ(ReadFile(dir.Path() / "system.reg"), before);
  EXPECT_FALSE(fs::exists(dir.Path() / "dosdevices"));
}

TEST(MachineDir, AFolderOfSomethingElseIsRefusedAndLeftAlone) {
  TempDir dir;
  WriteFile(dir.Path() / "notes.txt", "mine");
  try {
    machine::PrepareMachine(dir.Path());
    FAIL() << "a non-empty folder without hives was accepted";
  } catch (const machine::MachineDirError& e) {
    // The message has to name the folder, so that a user can tell which path was refused.
    EXPECT_NE(std::string(e.what()).find(dir.Path().string()), std::string::npos) << e.what();
  }
  // Counts the folder's entries: notes.txt must still be the only one, with no half-made machine
  // beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
  // A path that leads to a regular file is refused with the same error as a folder of other
  // things.
  EXPECT_THROW(machine::PrepareMachine(dir.Path() / "notes.txt"), machine::MachineDirError);
}

}  // namespace
}  // namespace veltrix::testing
