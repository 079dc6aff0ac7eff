/*
 * Looks up Windows folder ids in a registry filled by hand and checks the paths, and the folders
 * made for them on disk. A lookup finds the value for an id, expands the variables in it, which
 * may need further registry values, and then requires the folder to exist or creates it when
 * asked. Any step that fails gives an empty path.
 */
#include "machine/special_folders.h"

#include <gtest/gtest.h>

#include "machine/fresh_machine.h"
#include "machine/platform/temp_machine.h"
#include "platform/registry/memory_backend.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {
namespace {
namespace fs = std::filesystem;
using registry::Root;

// The type matters for text with variables: such values are stored as ExpandSz, plain paths as Sz.
void Put(registry::MemoryBackend& reg, Root root, const char* key, const char* name, const char* text,
         std::uint32_t type = registry::ValueType::Sz) {
  reg.Create(root, key)->SetValue(name, registry::RegValue{type, registry::EncodeRegString(text)});
}

// Holds one machine with the registry values and folders that the tests look up. The folders
// object is built before SetUp stores any value, so it has to read the registry when it is asked.
class SpecialFoldersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The same folder can be recorded under two keys: the values here may hold variables, while
    // those under the second key are finished paths and serve when the first has none.
    const char* user = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    const char* shell = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";
    Put(reg, Root::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList\\S-1-5-21-0-0-0-1000",
        "ProfileImagePath", "C:\\users\\tester");
    Put(reg, Root::LocalMachine, "Software\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", "ProgramData",
        "%SystemDrive%\\ProgramData", registry::ValueType::ExpandSz);
    Put(reg, Root::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir", "C:\\Program Files");
    Put(reg, Root::CurrentUser, user, "AppData", "%USERPROFILE%\\AppData\\Roaming", registry::ValueType::ExpandSz);
    Put(reg, Root::CurrentUser, user, "Recent", "%UNKNOWNVAR%\\Recent", registry::ValueType::ExpandSz);
    Put(reg, Root::CurrentUser, shell, "Personal", "C:\\users\\tester\\Documents");
    Put(reg, Root::CurrentUser, shell, "Cookies", "C:\\stale\\Cookies");  // User Shell Folders wins
    Put(reg, Root::CurrentUser, user, "Cookies", "%LOCALAPPDATA%\\Cookies", registry::ValueType::ExpandSz);
    // This takes two rounds: %ProgramData% becomes %SystemDrive%\ProgramData from the ProfileList
    // value, and that becomes C:\ProgramData.
    Put(reg, Root::LocalMachine, user, "Common AppData", "%ProgramData%", registry::ValueType::ExpandSz);
    fs::create_directories(m.drive_c() / "windows" / "system32");
    fs::create_directories(m.drive_c() / "users" / "tester" / "Documents");
  }
  // Order matters: paths needs the machine's folder, and folders is built on paths and the
  // registry.
  testing::TempMachine m;
  registry::MemoryBackend reg;
  WinPaths paths{m.dir()};
  SpecialFolders folders{paths, reg};
};

TEST_F(SpecialFoldersTest, ResolvesExpandsAndCreatesOnRequest) {
  struct Case {
    int csidl;
    bool create;
    const char* expected;
  };
  // The rows share one disk and must run in this order: the second creates the folder that the
  // third finds without asking for it. In the third, the low byte of 0x801A is 0x1A.
  const Case cases[] = {
      {0x1A, false, ""},  // AppData not there yet, not created
      {0x1A, true, "C:\\users\\tester\\AppData\\Roaming"},
      {0x801A, false, "C:\\users\\tester\\AppData\\Roaming"},  // flag bits ignored, folder now exists
      {0x05, false, "C:\\users\\tester\\Documents"},            // only in Shell Folders
      {0x21, true, "C:\\users\\tester\\AppData\\Local\\Cookies"},
      {0x23, true, "C:\\ProgramData"},
      {0x24, false, "C:\\windows"},
      {0x25, false, "C:\\windows\\system32"},
      {0x28, false, "C:\\users\\tester"},  // the profile folder
      {0x26, true, "C:\\Program Files"},
      {0x08, true, ""},  // an unknown variable resolves nothing
      {0x99, true, ""},  // no such folder id
      {0x10, true, ""},  // no value for the desktop
  };
  for (const auto& c : cases) {
    // The id is printed in hex, as written in the table, so a failing row is easy to find.
    EXPECT_EQ(folders.Path(c.csidl, c.create), c.expected) << std::hex << c.csidl;
  }
  EXPECT_TRUE(fs::is_directory(m.drive_c() / "users" / "tester" / "AppData" / "Roaming"));
  // The value that lost must not leave a folder behind, even though its row asked for creation.
  EXPECT_FALSE(fs::exists(m.drive_c() / "stale"));
}

// The user's name is the one the machine set for its session, the host's
// account name only when the machine names none.
TEST_F(SpecialFoldersTest, TheUserNameIsTheMachinesOwnElseTheHosts) {
  // Nothing in SetUp names a user for the session, so this is the fallback. The value added next
  // must win at once, on the same object.
  EXPECT_EQ(folders.Expand("%USERNAME%"), MachineUserName());
  Put(reg, Root::CurrentUser, "Volatile Environment", "USERNAME", "tester");
  EXPECT_EQ(folders.Expand("%USERNAME%"), "tester");
}

TEST_F(SpecialFoldersTest, AFolderOnAMissingDriveIsEmpty) {
  Put(reg, Root::CurrentUser, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", "Favorites",
      "Q:\\Favorites");
  // Asking for creation does not help: Q: has no folder on the host in which to make it.
  EXPECT_EQ(folders.Path(0x06, true), "");
}

}  // namespace
}  // namespace veltrix::machine
