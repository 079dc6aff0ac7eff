/*
 * Moves files and trees between host folders and checks both ends of each move: what arrived, and
 * what a link pointed at. The first test stays inside one temporary folder; the second moves to
 * another file system, where a plain rename cannot work and the data has to be copied and the
 * source removed. In both, a link inside the moved tree points to a folder outside it, which must
 * come through unharmed.
 */
#include "machine/host/host_move.h"

#include <gtest/gtest.h>

#include "machine/platform/temp_machine.h"

namespace veltrix::machine {
namespace {
namespace fs = std::filesystem;
using testing::ReadText;
using testing::WriteText;

TEST(MoveHostPath, MovesIntoFoldersReplacesFilesAndKeepsLinksAsLinks) {
  testing::TempDir dir;
  const fs::path p = dir.path();
  WriteText(p / "a.txt", "a");
  WriteText(p / "b.txt", "b");
  WriteText(p / "dest" / "b.txt", "old b");
  WriteText(p / "outside" / "keep.txt", "keep");
  fs::create_directories(p / "tree" / "sub");
  WriteText(p / "tree" / "sub" / "f.txt", "f");
  fs::create_symlink(p / "outside", p / "tree" / "link");

  EXPECT_TRUE(MoveHostPath(p / "a.txt", p / "dest"));  // into the folder
  EXPECT_EQ(ReadText(p / "dest" / "a.txt"), "a");
  EXPECT_TRUE(MoveHostPath(p / "b.txt", p / "dest" / "b.txt"));  // over a file of the same name
  EXPECT_EQ(ReadText(p / "dest" / "b.txt"), "b");
  // The tree keeps its own name below the destination, so sub/f.txt ends up at
  // dest/tree/sub/f.txt.
  EXPECT_TRUE(MoveHostPath(p / "tree", p / "dest"));
  EXPECT_EQ(ReadText(p / "dest" / "tree" / "sub" / "f.txt"), "f");
  // The link must arrive as a link, not as a copy of the folder it names.
  EXPECT_TRUE(fs::is_symlink(p / "dest" / "tree" / "link"));
  EXPECT_EQ(ReadText(p / "outside" / "keep.txt"), "keep");
  // A missing source is reported by the return value, not by an exception.
  EXPECT_FALSE(MoveHostPath(p / "missing", p / "dest"));
}

TEST(MoveHostPath, AcrossFileSystemsCopiesThenRemovesWithoutFollowingLinks) {
  // /dev/shm is normally a memory file system of its own, apart from the one that holds the
  // temporary folder.
  if (!fs::is_directory("/dev/shm")) GTEST_SKIP() << "no second file system at hand";
  testing::TempDir dir;
  const fs::path p = dir.path();
  // mkdtemp writes the chosen name over the six X's, so it needs a writable buffer and not a
  // literal.
  std::string shm_pattern = "/dev/shm/veltrix-move-XXXXXX";
  const fs::path other = ::mkdtemp(shm_pattern.data());
  WriteText(p / "outside" / "keep.txt", "keep");
  WriteText(p / "tree" / "f.txt", "f");
  fs::create_symlink(p / "outside", p / "tree" / "link");
  WriteText(p / "single.txt", "s");

  EXPECT_TRUE(MoveHostPath(p / "tree", other));
  EXPECT_TRUE(MoveHostPath(p / "single.txt", other));
  EXPECT_EQ(ReadText(other / "tree" / "f.txt"), "f");
  EXPECT_EQ(ReadText(other / "single.txt"), "s");
  EXPECT_TRUE(fs::is_symlink(other / "tree" / "link"));
  EXPECT_FALSE(fs::exists(p / "tree"));
  EXPECT_FALSE(fs::exists(p / "single.txt"));
  // Removing the source tree must delete the link alone; following it would have emptied this
  // folder.
  EXPECT_EQ(ReadText(p / "outside" / "keep.txt"), "keep");
  // This folder lies outside dir, so the test has to remove it itself.
  fs::remove_all(other);
}

}  // namespace
}  // namespace veltrix::machine
