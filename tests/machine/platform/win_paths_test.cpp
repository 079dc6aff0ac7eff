/*
 * Checks the translation between Windows paths and host paths on a real temporary folder whose
 * dosdevices links act as drives. ToHost finds the drive's link and then matches each name on disk
 * regardless of case, while ToWindows looks for the drive whose target contains the host path.
 * Further tests cover folders whose content is produced by a callback the first time a lookup
 * touches them, also from several threads. NormalizeWindowsPath is tested by itself, since it
 * works on text alone.
 */
#include "machine/host/win_paths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "machine/platform/temp_machine.h"
#include "platform/platform.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {
namespace {
namespace fs = std::filesystem;
using testing::TempMachine;
using testing::WriteText;

// Gives each test a fresh machine with drives C, D and Z. The D target lies outside the machine
// folder, and Z is the host's root, so every absolute host path lies on at least one drive.
class WinPathsTest : public ::testing::Test {
 protected:
  // Runs after the members are constructed, so D and Z are linked when the WinPaths object already
  // exists, and the tests rely on it finding them.
  void SetUp() override {
    WriteText(m.drive_c() / "Windows" / "System32" / "File.TXT", "x");
    fs::create_directories(m.path() / "data" / "Games");
    m.Link('d', m.path() / "data");
    m.Link('z', "/");
  }
  // Must stay declared before paths, which is initialised from its folder.
  TempMachine m;
  WinPaths paths{m.dir()};
};

TEST_F(WinPathsTest, WindowsPathsReachTheHostIgnoringCase) {
  struct Case {
    const char* windows;
    fs::path host;  // relative to the test folder
  };
  // Dots are resolved on the text: temp does not exist on disk, yet "C:\temp\.." still leads back
  // to the drive's root.
  const Case cases[] = {
      {"c:\\windows\\system32\\file.txt", "machine/drive_c/Windows/System32/File.TXT"},
      {"C:/WINDOWS/new folder/x.ini", "machine/drive_c/Windows/new folder/x.ini"},  // missing parts kept as given
      {"C:\\temp\\..\\Windows\\.\\System32", "machine/drive_c/Windows/System32"},
      {"C:", "machine/drive_c"},
      {"d:\\GAMES", "data/Games"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paths.ToHost(c.windows), (m.path() / c.host).lexically_normal()) << c.windows;
  }
}

TEST_F(WinPathsTest, HostPathsMapBackThroughTheLongestDrive) {
  struct Case {
    fs::path host;
    const char* windows;
  };
  // The save.dat path lies under both Z (the root) and D (the data folder), and the longer target
  // wins. The file itself is never created, so mapping back does not depend on its existence.
  const Case cases[] = {
      {m.drive_c() / "Windows" / "System32" / "File.TXT", "C:\\Windows\\System32\\File.TXT"},
      {m.drive_c(), "C:\\"},
      {m.path() / "data" / "Games" / "save.dat", "D:\\Games\\save.dat"},
      {"/home/u/f", "Z:\\home\\u\\f"},  // a path dropped from the desktop
      {"/", "Z:\\"},
      // Through the drive link itself, as a file manager may hand it over.
      {m.dir() / "dosdevices" / "c:" / "Windows", "C:\\Windows"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(paths.ToWindows(c.host), c.windows) << c.host;
  }
}

TEST_F(WinPathsTest, RoundTripKeepsTheNamesOnDisk) {
  for (const char* windows : {"C:\\WINDOWS\\system32\\FILE.txt", "d:\\games"}) {
    const std::string back = paths.ToWindows(paths.ToHost(windows));
    EXPECT_EQ(NormalizeWindowsPath(back), back);
    // "C:\WINDOWS\system32\FILE.txt" comes back as "C:\Windows\System32\File.TXT", so the
    // comparison has to ignore case.
    EXPECT_TRUE(registry::SameName(back, NormalizeWindowsPath(windows))) << back;
    EXPECT_EQ(paths.ToHost(back), paths.ToHost(windows));
  }
}

TEST_F(WinPathsTest, TheExactNameWinsOverACaseVariant) {
  fs::create_directories(m.drive_c() / "abc");
  fs::create_directories(m.drive_c() / "ABC");
  EXPECT_EQ(paths.ToHost("C:\\ABC"), m.drive_c() / "ABC");
  EXPECT_EQ(paths.ToHost("C:\\abc"), m.drive_c() / "abc");
}

TEST_F(WinPathsTest, UnmappablePathsAreErrorsNotSomeOtherFolder) {
  for (const char* bad : {"Q:\\x.txt", "relative\\path", "\\\\server\\share\\f", "", "\\windows"}) {
    EXPECT_THROW(paths.ToHost(bad), platform::PlatformError) << bad;
  }
  try {
    paths.ToHost("Q:\\x.txt");
  } catch (const platform::PlatformError& e) {
    EXPECT_NE(std::string(e.what()).find("no drive Q:"), std::string::npos) << e.what();
  }
  // With Z gone, no drive contains /home/u/f. The same paths object has to notice the removal.
  fs::remove(m.dir() / "dosdevices" / "z:");
  EXPECT_THROW(paths.ToWindows("/home/u/f"), platform::PlatformError);
  EXPECT_THROW(paths.ToWindows("relative/f"), platform::PlatformError);
}

TEST_F(WinPathsTest, AFolderFilledOnFirstLookIsFilledOnceWhenItOrAFolderAboveIsMapped) {
  const struct {
    const char* looked_at;
    bool fills;
  } cases[] = {
      {"C:\\Windows", false},
      {"C:\\Program Filesx", false},  // a sibling that shares the folder's first letters
      {"D:\\Program Files\\Veltrix", false},
      {"c:\\program files\\veltrix\\Help\\index.html", true},
      {"C:\\Program Files\\Veltrix", true},
      {"C:\\PROGRAM FILES", true},
      {"C:\\", true},
      {"C:", true},
  };
  for (const auto& c : cases) {
    // Filling happens once per WinPaths object, so each case needs a new one. The disk is shared
    // between cases, which is why the filled folder is removed at the end of the loop.
    WinPaths lazy(m.dir());
    std::vector<fs::path> filled;
    lazy.FillOnFirstLook("C:\\Program Files\\Veltrix", [&](const fs::path& host) {
      filled.push_back(host);
      fs::create_directories(host);
    });
    lazy.ToHost(c.looked_at);
    // The second look must find the work already done, so the callback's list stays at one entry.
    lazy.ToHost(c.looked_at);
    if (!c.fills) {
      EXPECT_TRUE(filled.empty()) << c.looked_at;
      continue;
    }
    ASSERT_EQ(filled.size(), 1u) << c.looked_at;
    EXPECT_EQ(filled[0], m.drive_c() / "Program Files" / "Veltrix") << c.looked_at;
    EXPECT_EQ(lazy.ToHost("C:\\program files\\veltrix"), filled[0]) << "the folder as filled, in its own case";
    fs::remove_all(m.drive_c() / "Program Files");
  }
}

TEST_F(WinPathsTest, ThreadsLookingAtOnceSeeTheFolderFilledOnce) {
  std::atomic<int> fills{0};
  paths.FillOnFirstLook("C:\\Program Files\\Veltrix", [&](const fs::path& host) {
    ++fills;
    WriteText(host / "readme.txt", "x");
  });
  std::vector<std::thread> lookers;
  std::atomic<int> found{0};
  for (int i = 0; i < 4; ++i) {
    lookers.emplace_back([&] {
      // The file exists only once the callback has written it, so a ToHost that returned early
      // would leave found below 4.
      if (fs::exists(paths.ToHost("C:\\Program Files\\Veltrix\\readme.txt"))) ++found;
    });
  }
  for (auto& t : lookers) t.join();
  EXPECT_EQ(fills, 1);
  EXPECT_EQ(found, 4) << "no looker may go on before the folder is filled";
}

TEST_F(WinPathsTest, AFolderOnAMissingDriveIsNotFilled) {
  bool filled = false;
  // Registering a folder on an absent drive raises nothing. Only a lookup on that drive throws,
  // and lookups on C carry on.
  paths.FillOnFirstLook("Q:\\Program Files\\Veltrix", [&](const fs::path&) { filled = true; });
  EXPECT_THROW(paths.ToHost("Q:\\Program Files\\Veltrix"), platform::PlatformError);
  EXPECT_NO_THROW(paths.ToHost("C:\\Windows"));
  EXPECT_FALSE(filled);
}

TEST(NormalizeWindowsPath, CleansSeparatorsDotsAndCase) {
  // A ".." at the drive's root is dropped: in "C:\a\..\..\b" the first one cancels a, the second
  // has nothing left to cancel, and the result is "C:\b".
  const std::pair<const char*, const char*> cases[] = {
      {"c:/a//b/", "C:\\a\\b"},       {"C:\\a\\..\\..\\b", "C:\\b"}, {"c:", "C:\\"},
      {"\\\\?\\C:\\x", "C:\\x"},      {"C:\\a\\.\\b\\.", "C:\\a\\b"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(NormalizeWindowsPath(in), out) << in;
}

}  // namespace
}  // namespace veltrix::machine
