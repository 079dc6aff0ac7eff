/*
 * Exercises the file routines against an in-memory file tree and a mock shell. The tree shows what
 * was deleted and which folders were listed, so the tests can check both the outcome and the path
 * the walk took. The shell's expectations show whether a request was passed on, and with which
 * paths.
 */
#include <gtest/gtest.h>

#include "routines/routines.h"
#include "support/fake_platform.h"

namespace veltrix::routines {
namespace {

using namespace platform::Attr;
using ::testing::_;
using ::testing::Return;
using veltrix::testing::FakeFiles;
using veltrix::testing::MockShell;

TEST(EmptyDirectoryTree, DeletesFilesBelowAndKeepsFoldersAndDotNames) {
  FakeFiles files;
  files.AddFolder("C:\\t");
  // The fake refuses to delete a read-only file, so this one disappears only if its attributes are
  // cleared first.
  files.Add("C:\\t\\locked.txt", ReadOnly | Hidden | System);
  files.Add("C:\\t\\.keep");
  files.AddFolder("C:\\t\\.git");
  files.Add("C:\\t\\.git\\config");
  files.AddFolder("C:\\t\\sub");
  files.Add("C:\\t\\sub\\a.tmp");
  files.Add("C:\\t\\sub\\b.tmp", Hidden);
  files.Add("C:\\t\\LABEL", VolumeLabel);
  // The label bit alone protects an entry, even next to an ordinary file attribute.
  files.Add("C:\\t\\odd", VolumeLabel | Archive);

  EXPECT_TRUE(EmptyDirectoryTree(files, "C:\\t"));
  EXPECT_FALSE(files.Has("C:\\t\\locked.txt"));
  EXPECT_FALSE(files.Has("C:\\t\\sub\\a.tmp"));
  EXPECT_FALSE(files.Has("C:\\t\\sub\\b.tmp"));
  // The folder `sub` stays although both its files go. A leading dot protects a file, and for a
  // folder also what is inside it.
  for (const char* kept : {"C:\\t", "C:\\t\\sub", "C:\\t\\.keep", "C:\\t\\.git\\config", "C:\\t\\LABEL", "C:\\t\\odd"}) {
    EXPECT_TRUE(files.Has(kept)) << kept;
  }
}

TEST(EmptyDirectoryTree, MissingFolderDeletesNothing) {
  FakeFiles files;
  files.Add("C:\\t");  // a file, not a folder
  EXPECT_FALSE(EmptyDirectoryTree(files, "C:\\missing"));
  EXPECT_FALSE(EmptyDirectoryTree(files, "C:\\t"));
  EXPECT_FALSE(EmptyDirectoryTree(files, ""));
  // The folder check has to come before the walk: a missing path, a plain file and an empty path
  // must all fail without a single listing.
  EXPECT_TRUE(files.listed.empty());
  EXPECT_TRUE(files.deleted.empty());
}

TEST(EmptyDirectoryTree, AFailedDeletionStillEmptiesTheRestAndReportsFalse) {
  FakeFiles files;
  files.AddFolder("C:\\t");
  files.AddFolder("C:\\t\\a");
  files.Add("C:\\t\\a\\open.dat");
  // Clearing attributes does not help with a locked path, so this deletion fails whatever the
  // routine tries.
  files.locked.insert("C:\\t\\a\\open.dat");
  files.AddFolder("C:\\t\\b");
  files.Add("C:\\t\\b\\x");
  files.Add("C:\\t\\z");

  // The trailing backslash is deliberate: the start folder may be given with or without one.
  // Entries after the locked file, in a sibling folder and at the top, must still go.
  EXPECT_FALSE(EmptyDirectoryTree(files, "C:\\t\\"));
  EXPECT_TRUE(files.Has("C:\\t\\a\\open.dat"));
  EXPECT_FALSE(files.Has("C:\\t\\b\\x"));
  EXPECT_FALSE(files.Has("C:\\t\\z"));
}

TEST(EmptyDirectoryTree, NeverWalksIntoALinkedFolder) {
  FakeFiles files;
  files.AddFolder("C:\\t");
  files.Add("C:\\t\\home", Directory | ReparsePoint);
  files.Add("C:\\t\\home\\precious.doc");  // what the link points at
  files.Add("C:\\t\\file-link", ReparsePoint);

  EXPECT_TRUE(EmptyDirectoryTree(files, "C:\\t"));
  EXPECT_TRUE(files.Has("C:\\t\\home\\precious.doc"));
  // Exactly one listing proves that the walk did not enter the link. Checking the surviving file
  // alone would not show that.
  EXPECT_EQ(files.listed, std::vector<std::string>{"C:\\t"});
  EXPECT_TRUE(files.Has("C:\\t\\home"));
  EXPECT_FALSE(files.Has("C:\\t\\file-link"));  // the link itself, not its target
}

TEST(IsExistingDirectory, NeedsTheDirectoryBit) {
  FakeFiles files;
  files.AddFolder("C:\\d");
  files.Add("C:\\f");
  // The two functions agree for a folder and for a plain file.
  EXPECT_TRUE(IsExistingDirectory(files, "C:\\d"));
  EXPECT_TRUE(IsDirectory(files, "C:\\d"));
  EXPECT_FALSE(IsExistingDirectory(files, "C:\\f"));
  EXPECT_FALSE(IsExistingDirectory(files, "C:\\none"));
  EXPECT_FALSE(IsDirectory(files, "C:\\f"));
}

TEST(RecycleFile, SendsTheFullPathOfAnExistingFileOnly) {
  FakeFiles files;
  files.Add("C:\\cwd\\junk.tmp");
  files.AddFolder("C:\\cwd\\dir");
  MockShell shell;
  // Neither a missing file nor a folder may reach the shell. The expectation is verified and
  // cleared below so that it does not also forbid the calls that follow.
  EXPECT_CALL(shell, Recycle(_)).Times(0);
  EXPECT_FALSE(RecycleFile(files, shell, "C:\\cwd\\missing.tmp"));
  EXPECT_FALSE(RecycleFile(files, shell, "C:\\cwd\\dir"));
  ::testing::Mock::VerifyAndClearExpectations(&shell);

  // Two answers in a row, which also demand exactly two calls. The shell's false must come back as
  // false, not be hidden by the file's existence.
  EXPECT_CALL(shell, Recycle("C:\\cwd\\junk.tmp")).WillOnce(Return(false)).WillOnce(Return(true));
  EXPECT_FALSE(RecycleFile(files, shell, "C:\\cwd\\junk.tmp"));
  EXPECT_TRUE(RecycleFile(files, shell, "C:\\cwd\\junk.tmp"));
}

TEST(MoveFileTo, PassesBothPathsAsGiven) {
  MockShell shell;
  // The relative source must arrive unchanged. The mock would reject a path that had been
  // expanded.
  EXPECT_CALL(shell, Move("rel\\a.tmp", "D:\\Junk")).WillOnce(Return(true));
  EXPECT_TRUE(MoveFileTo(shell, "rel\\a.tmp", "D:\\Junk"));
}

}  // namespace
}  // namespace veltrix::routines
