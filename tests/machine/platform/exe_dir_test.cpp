/*
 * Checks that the program's resources are copied from a source folder into its own folder, and
 * that the resources of the build can be found. The copy runs twice over the same pair of
 * temporary folders, so the second run meets a file that is current, one whose source has changed
 * and one that was swapped for a link.
 */
#include "machine/host/exe_dir.h"

#include <gtest/gtest.h>

#include "machine/platform/temp_machine.h"

namespace veltrix::machine {
namespace {
namespace fs = std::filesystem;
using testing::ReadText;
using testing::WriteText;

TEST(ExeDir, ResourcesAreCopiedWhenMissingOrOutdated) {
  testing::TempDir dir;
  const fs::path res = dir.path() / "resources";
  const fs::path exe = dir.path() / "Program Files" / "Veltrix";
  WriteText(res / "readme.txt", "read me");
  WriteText(res / "Help" / "index.html", "<html>index</html>");
  WriteText(res / "Skins" / "readme.txt", "skins");
  WriteText(dir.path() / "secret.txt", "secret");
  fs::create_symlink(dir.path() / "secret.txt", res / "leak.txt");  // a link in the resources is not copied

  ASSERT_TRUE(InstallResources(res, exe));
  EXPECT_EQ(ReadText(exe / "readme.txt"), "read me");
  EXPECT_EQ(ReadText(exe / "Help" / "index.html"), "<html>index</html>");
  EXPECT_TRUE(fs::is_directory(exe / "Skins"));
  // symlink_status looks at the link itself; a plain exists() would follow it and could not tell a
  // dangling link from no entry at all.
  EXPECT_FALSE(fs::exists(fs::symlink_status(exe / "leak.txt")));

  // A link planted in the program's folder is replaced, its target untouched.
  fs::remove(exe / "readme.txt");
  fs::create_symlink(dir.path() / "secret.txt", exe / "readme.txt");
  // The installed page still has the old 18 bytes while its source now has 22, so the second run
  // must replace a file that already exists.
  WriteText(res / "Help" / "index.html", "<html>new index</html>");
  ASSERT_TRUE(InstallResources(res, exe));
  // Had the copy written through the planted link, this file would now hold "read me".
  EXPECT_EQ(ReadText(dir.path() / "secret.txt"), "secret");
  EXPECT_FALSE(fs::is_symlink(exe / "readme.txt"));
  EXPECT_EQ(ReadText(exe / "readme.txt"), "read me");
  EXPECT_EQ(ReadText(exe / "Help" / "index.html"), "<html>new index</html>");
}

TEST(ExeDir, TheBuildsResourcesAreFound) {
  const fs::path res = FindResources();
  // Must stop the test here: with an empty path, res / file would be a relative path, looked up in
  // the current folder.
  ASSERT_FALSE(res.empty());
  for (const char* file : {"readme.txt", "License.txt", "Help/index.html", "Help/system.html", "Help/diskclean.html"}) {
    EXPECT_TRUE(fs::is_regular_file(res / file)) << file;
  }
}

}  // namespace
}  // namespace veltrix::machine
