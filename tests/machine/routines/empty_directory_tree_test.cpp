// EmptyDirectoryTree over the machine's real files: links inside the folder
// are never followed out of it.
#include <gtest/gtest.h>

#include "machine/host/win_paths.h"
#include "machine/machine_files.h"
#include "routines/routines.h"
#include "support/temp_folder.h"

namespace veltrix::machine {
namespace {

namespace fs = std::filesystem;
using veltrix::testing::ReadWholeFile;
using veltrix::testing::TempFolder;

TEST(EmptyDirectoryTreeOnTheMachine, EmptiesTheTreeAndNothingOutsideIt) {
  TempFolder temp;
  fs::create_directories(temp / "machine/dosdevices");
  // The target is relative to dosdevices, so it leads to machine/drive_c, which the writes below
  // fill.
  fs::create_directory_symlink("../drive_c", temp / "machine/dosdevices/c:");
  const auto tree = temp / "machine/drive_c/Cache";
  temp.Write("machine/drive_c/Cache/index.dat", "x");
  temp.Write("machine/drive_c/Cache/Sub/page.htm", "x");
  temp.Write("machine/drive_c/Cache/.hidden", "kept");
  const auto read_only = temp.Write("machine/drive_c/Cache/Sub/locked.gif", "x");
  // A file without write permission must be deleted all the same.
  fs::permissions(read_only, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  const auto precious = temp.Write("outside/precious.doc", "keep me");
  // The two links fare differently: the one to a folder stays in place, while the one to a file is
  // removed without touching its target.
  fs::create_directory_symlink(temp / "outside", tree / "Outside");
  fs::create_symlink(precious, tree / "Sub/precious-link.doc");

  WinPaths paths(temp / "machine");
  MachineFiles files(paths);
  // The path says cache where the disk has Cache, so the lookup must ignore case as Windows does.
  EXPECT_TRUE(routines::EmptyDirectoryTree(files, "C:\\cache"));

  for (const char* gone : {"index.dat", "Sub/page.htm", "Sub/locked.gif", "Sub/precious-link.doc"}) {
    // symlink_status looks at the link itself; following it would call a dangling link gone
    // although it is still there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(tree / gone))) << gone;
  }
  // Subfolders are emptied but kept, and the dot file stays too.
  EXPECT_TRUE(fs::is_directory(tree / "Sub"));
  EXPECT_EQ(ReadWholeFile(tree / ".hidden"), "kept");
  EXPECT_TRUE(fs::is_symlink(tree / "Outside"));
  EXPECT_EQ(ReadWholeFile(precious), "keep me");
}

}  // namespace
}  // namespace veltrix::machine
