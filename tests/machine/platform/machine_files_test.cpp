/*
 * Drives file access by Windows paths against a temporary machine and checks the result on the
 * host side. Each test starts from the same small tree in C:\work, with two links that lead to a
 * folder outside the drive. Most cases turn on those links: changes must stay with the link and
 * leave its target alone, while reading may look through it. Failures come in two kinds, a false
 * or empty result for a file that cannot be used and an exception for a change on a path that maps
 * to no drive.
 */
#include "machine/machine_files.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "machine/host/safe_walk.h"
#include "machine/platform/temp_machine.h"

namespace veltrix::machine {
namespace {
namespace fs = std::filesystem;
namespace Attr = platform::Attr;
using testing::ReadText;
using testing::WriteText;

// The result points into the given list, so it is valid only as long as that list lives unchanged;
// null means no entry has exactly this name.
const platform::FileEntry* Find(const std::vector<platform::FileEntry>& entries, const std::string& name) {
  auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.name == name; });
  return it == entries.end() ? nullptr : &*it;
}

// The members depend on each other in the order they are declared: paths is built from the
// machine's folder and files from paths. All of them exist before SetUp puts the test tree on the
// drive.
class MachineFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText(m.drive_c() / "work" / "plain.txt", "plain");
    WriteText(m.drive_c() / "work" / ".hidden", "h");
    WriteText(m.drive_c() / "work" / "sub" / "inner.tmp", "i");
    WriteText(m.path() / "outside" / "precious.txt", "keep me");
    fs::create_symlink(m.path() / "outside", m.drive_c() / "work" / "link-out");
    fs::create_symlink(m.path() / "outside" / "precious.txt", m.drive_c() / "work" / "file-link");
    // Z: shows the host's whole file system, which gives the test below a way to /proc.
    m.Link('z', "/");
  }
  testing::TempMachine m;
  WinPaths paths{m.dir()};
  MachineFiles files{paths};
};

TEST_F(MachineFilesTest, ListingMarksLinksAndWalksStayInTheTree) {
  // The folder on disk is "work"; Windows paths are matched without regard to case.
  auto entries = files.List("C:\\WORK");
  // Three plain entries and two links; there are no "." and ".." entries.
  ASSERT_EQ(entries.size(), 5u);
  EXPECT_EQ(Find(entries, "plain.txt")->attributes, Attr::Archive);
  EXPECT_EQ(Find(entries, "plain.txt")->size, 5u);
  // Nobody set this bit: the leading dot of the name is enough.
  EXPECT_EQ(Find(entries, ".hidden")->attributes, Attr::Archive | Attr::Hidden);
  EXPECT_EQ(Find(entries, "sub")->attributes, Attr::Directory);
  // A link carries the reparse bit together with the kind of its target, so callers can tell a
  // linked folder from a linked file.
  EXPECT_EQ(Find(entries, "link-out")->attributes, Attr::ReparsePoint | Attr::Directory);
  EXPECT_EQ(Find(entries, "file-link")->attributes, Attr::ReparsePoint | Attr::Archive);

  // A walk of the folder visits the subfolder, never the linked one.
  std::vector<std::string> seen;
  WalkHostTree(m.drive_c() / "work", [&](const fs::path& rel, const HostEntry&) {
    seen.push_back(rel.string());
    return true;
  });
  // Folder entries come in no fixed order, so the names are sorted before they are compared.
  // "link-out" is there itself, but no "link-out/precious.txt".
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{".hidden", "file-link", "link-out", "plain.txt", "sub", "sub/inner.tmp"}));
}

TEST_F(MachineFilesTest, PseudoFileSystemsAreLeftOut) {
  if (!IsPseudoFileSystem("/proc")) GTEST_SKIP() << "no proc mounted here";
  auto root = files.List("Z:\\");
  EXPECT_EQ(Find(root, "proc"), nullptr);
  EXPECT_NE(Find(root, "etc"), nullptr);
  // Leaving the name out of the root is not enough: a path typed by hand must find nothing there
  // either, nor in a folder below it.
  EXPECT_TRUE(files.List("Z:\\proc").empty());
  EXPECT_TRUE(files.List("Z:\\proc\\self").empty());
}

TEST_F(MachineFilesTest, DeletingALinkRemovesOnlyTheLink) {
  EXPECT_TRUE(files.DeleteFile("C:\\work\\file-link"));
  EXPECT_TRUE(files.DeleteFile("C:\\work\\link-out"));
  EXPECT_EQ(ReadText(m.path() / "outside" / "precious.txt"), "keep me");
  EXPECT_FALSE(files.DeleteFile("C:\\work\\sub"));  // a folder is no file
  EXPECT_FALSE(files.DeleteFile("C:\\work\\missing"));
}

TEST_F(MachineFilesTest, ReadOnlyFilesAreKeptUntilTheAttributeIsCleared) {
  ASSERT_TRUE(files.SetAttributes("C:\\work\\plain.txt", Attr::ReadOnly | Attr::Archive));
  // The lower-case drive and upper-case name reach the same file as the spelling used to set the
  // bits.
  EXPECT_EQ(*files.Attributes("c:\\work\\PLAIN.TXT"), Attr::ReadOnly | Attr::Archive);
  EXPECT_FALSE(files.WriteFile("C:\\work\\plain.txt", "new"));
  EXPECT_FALSE(files.DeleteFile("C:\\work\\plain.txt"));
  // The last argument tells whether an existing target is an error. It is false here, so the
  // refusal comes from the read-only bit alone.
  EXPECT_FALSE(files.CopyFile("C:\\work\\.hidden", "C:\\work\\plain.txt", false));
  ASSERT_TRUE(files.SetAttributes("C:\\work\\plain.txt", Attr::Archive));
  EXPECT_TRUE(files.DeleteFile("C:\\work\\plain.txt"));
  // A missing file has no attributes at all, which is different from attributes of zero.
  EXPECT_FALSE(files.Attributes("C:\\work\\plain.txt").has_value());
}

TEST_F(MachineFilesTest, WritesReplaceALinkInsteadOfWritingThroughIt) {
  EXPECT_TRUE(files.WriteFile("C:\\work\\file-link", "new text"));
  EXPECT_EQ(ReadText(m.path() / "outside" / "precious.txt"), "keep me");
  // The name now belongs to an ordinary file with its own text, and the link is gone.
  EXPECT_EQ(*files.ReadFile("C:\\work\\file-link"), "new text");
  EXPECT_FALSE(fs::is_symlink(m.drive_c() / "work" / "file-link"));

  EXPECT_TRUE(files.CopyFile("C:\\work\\plain.txt", "C:\\work\\copy.txt", true));
  // The same call again fails because copy.txt exists now and the last argument is true.
  EXPECT_FALSE(files.CopyFile("C:\\work\\plain.txt", "C:\\work\\copy.txt", true));
  EXPECT_EQ(*files.ReadFile("C:\\work\\copy.txt"), "plain");
  // Neither a nor b exists yet, so missing parents are made along the way.
  EXPECT_TRUE(files.CreateDirectory("C:\\work\\a\\b\\c"));
  EXPECT_TRUE(fs::is_directory(m.drive_c() / "work" / "a" / "b" / "c"));
  EXPECT_FALSE(files.ReadFile("C:\\work\\nothing").has_value());
}

TEST_F(MachineFilesTest, AppendsAddToTheEndAndNeverGoThroughALink) {
  EXPECT_TRUE(files.AppendFile("C:\\work\\plain.txt", " more"));
  // The first append creates the file, the second finds it: "one" and "two" make 6 bytes.
  EXPECT_TRUE(files.AppendFile("C:\\work\\new.log", "one"));
  EXPECT_TRUE(files.AppendFile("C:\\work\\new.log", "two"));
  EXPECT_EQ(ReadText(m.drive_c() / "work" / "plain.txt"), "plain more");
  EXPECT_EQ(ReadText(m.drive_c() / "work" / "new.log"), "onetwo");
  EXPECT_EQ(files.FileSize("C:\\work\\new.log"), 6u);

  // Unlike WriteFile, which puts a new file in the link's place, an append is refused.
  EXPECT_FALSE(files.AppendFile("C:\\work\\file-link", "x"));
  EXPECT_EQ(ReadText(m.path() / "outside" / "precious.txt"), "keep me");
  EXPECT_FALSE(files.AppendFile("C:\\work\\sub", "x"));
  ASSERT_TRUE(files.SetAttributes("C:\\work\\new.log", Attr::ReadOnly));
  EXPECT_FALSE(files.AppendFile("C:\\work\\new.log", "x"));
  EXPECT_EQ(files.FileSize("C:\\work\\sub"), std::nullopt);
}

TEST_F(MachineFilesTest, PartsOfAFileAreReadAsFarAsTheFileGoes) {
  // Arguments are offset and length: from "plain", 3 bytes starting at 1 are "lai", and 100 bytes
  // starting at 2 stop at the end with "ain".
  EXPECT_EQ(files.ReadFilePart("C:\\work\\plain.txt", 1, 3), "lai");
  EXPECT_EQ(files.ReadFilePart("C:\\work\\plain.txt", 2, 100), "ain");
  // An offset right at the end still succeeds with empty text; no value at all is kept for paths
  // that cannot be read as a file, as below.
  EXPECT_EQ(files.ReadFilePart("C:\\work\\plain.txt", 5, 4), "");
  EXPECT_EQ(files.ReadFilePart("C:\\work\\file-link", 0, 4), "keep");  // reading looks through a link
  for (const char* nothing : {"C:\\work\\sub", "C:\\work\\nothing", "Q:\\plain.txt"})
    EXPECT_FALSE(files.ReadFilePart(nothing, 0, 4).has_value()) << nothing;
}

TEST_F(MachineFilesTest, PathsOnNoDriveFindNothingAndChangeNothing) {
  // No path, no drive letter, a letter without a drive, and a network path. Lookups answer with
  // nothing, but changes throw, so a caller cannot mistake them for a file that merely was not
  // there.
  for (const char* nowhere : {"", "plain.txt", "Q:\\plain.txt", "\\\\server\\share"}) {
    EXPECT_FALSE(files.Attributes(nowhere).has_value()) << nowhere;
    EXPECT_FALSE(files.ReadFile(nowhere).has_value()) << nowhere;
    EXPECT_TRUE(files.List(nowhere).empty()) << nowhere;
    EXPECT_THROW(files.WriteFile(nowhere, "x"), platform::PlatformError) << nowhere;
    EXPECT_THROW(files.DeleteFile(nowhere), platform::PlatformError) << nowhere;
    EXPECT_THROW(files.CreateDirectory(nowhere), platform::PlatformError) << nowhere;
  }
  EXPECT_EQ(ReadText(m.drive_c() / "work" / "plain.txt"), "plain");
}

TEST_F(MachineFilesTest, HiddenAndSystemBitsAreKeptWhereWineKeepsThem) {
  // The call doubles as a probe: it fails where the file system cannot store these bits, and the
  // rest would then have nothing to check.
  if (!files.SetAttributes("C:\\work\\plain.txt", Attr::Hidden | Attr::System | Attr::Archive)) {
    GTEST_SKIP() << "no user extended attributes on this file system";
  }
  EXPECT_EQ(*files.Attributes("C:\\work\\plain.txt"), Attr::Hidden | Attr::System | Attr::Archive);
  // Setting replaces the whole set, so Hidden and System must be gone afterwards instead of being
  // merged in.
  ASSERT_TRUE(files.SetAttributes("C:\\work\\plain.txt", Attr::Archive));
  EXPECT_EQ(*files.Attributes("C:\\work\\plain.txt"), Attr::Archive);
  EXPECT_FALSE(files.SetAttributes("C:\\work\\file-link", Attr::Archive));  // never through a link
}

}  // namespace
}  // namespace veltrix::machine
