/*
 * Checks MoveToTrash by its results on disk: the files moved, the info entries beside them and the
 * link target left alone. The test binary plays two roles. TrashInChild starts it again with a
 * private home and a list of paths, and the initializer of kIsTrashChild does the trashing there
 * and exits before main can run any test. The failures come back to the parent as bits of the exit
 * status.
 */
#include "machine/host/trash.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

#include "support/temp_folder.h"

extern char** environ;

namespace veltrix::machine {
namespace {

using veltrix::testing::ReadWholeFile;
using veltrix::testing::TempFolder;

// GLib reads HOME and XDG_DATA_HOME once per process, so the trashing runs in
// a fresh copy of this program started with its own environment: it trashes
// the paths listed in VELTRIX_TEST_TRASH and exits with one bit set per
// failure.
const bool kIsTrashChild = [] {
  const char* list = std::getenv("VELTRIX_TEST_TRASH");
  if (list == nullptr) return false;
  std::istringstream paths(list);
  int failures = 0, bit = 1;
  // The path at index i owns bit i. An exit status keeps eight bits, so a list can report on at
  // most eight paths.
  for (std::string path; std::getline(paths, path); bit <<= 1) {
    if (!MoveToTrash(path)) failures |= bit;
  }
  std::_Exit(failures);
}();

// Returns the child's failure bits, or -1 if it could not be started or did not exit normally. The
// paths are separated by line feeds, so a path must not contain one.
int TrashInChild(const TempFolder& home, const std::vector<std::filesystem::path>& paths) {
  std::string list;
  for (const auto& p : paths) list += p.string() + "\n";
  std::vector<std::string> env = {"HOME=" + home.path().string(), "XDG_DATA_HOME=" + (home / "data").string(),
                                  "VELTRIX_TEST_TRASH=" + list};
  std::vector<char*> envp;
  // These pointers refer to the buffers of the strings in env, so env must stay unchanged until
  // the child has been spawned.
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string self = "/proc/self/exe";
  char* argv[] = {self.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(MoveToTrash, LeavesRestorableEntriesAndKeepsClashingNames) {
  ASSERT_FALSE(kIsTrashChild);
  TempFolder home;
  const auto first = home.Write("work/a b \xC3\xA9.txt", "first");
  const auto second = home.Write("work/other/a b \xC3\xA9.txt", "second");
  const auto target = home.Write("outside/precious.doc", "keep me");
  std::filesystem::create_directories(home / "work/links");
  std::filesystem::create_symlink(target, home / "work/links/link.doc");

  // Only the fourth path, which does not exist, may fail, so bit 3 alone is set.
  ASSERT_EQ(TrashInChild(home, {first, second, home / "work/links/link.doc", home / "work/missing.txt"}), 0b1000);

  EXPECT_FALSE(std::filesystem::exists(first));
  EXPECT_FALSE(std::filesystem::exists(second));
  EXPECT_EQ(ReadWholeFile(target), "keep me");  // a link goes to the trash, never what it points at

  const auto trash = home / "data/Trash";
  std::map<std::string, std::string> path_to_content;
  const std::regex info_format(
      "\\[Trash Info\\]\nPath=([^\n]+)\nDeletionDate=\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\n");
  // Two of the files have the same name, so one has to be renamed in the trash. The loop does not
  // assume how: it pairs each file with its info entry and identifies it by the recorded original
  // path.
  for (const auto& entry : std::filesystem::directory_iterator(trash / "files")) {
    const auto name = entry.path().filename().string();
    const std::string info = ReadWholeFile(trash / "info" / (name + ".trashinfo"));
    std::smatch match;
    ASSERT_TRUE(std::regex_match(info, match, info_format)) << info;
    // The symlink check comes first because reading the entry would follow the link and return the
    // target's text.
    path_to_content[match[1]] = entry.is_symlink() ? "link" : ReadWholeFile(entry.path());
  }
  // A space becomes %20 and the two UTF-8 bytes of the accented letter become %C3%A9, while
  // slashes stay. The folder part is compared unescaped.
  const std::string escaped = "/a%20b%20%C3%A9.txt";
  const std::string work = (home / "work").string();
  EXPECT_THAT(path_to_content,
              ::testing::UnorderedElementsAre(::testing::Pair(work + escaped, "first"),
                                              ::testing::Pair(work + "/other" + escaped, "second"),
                                              ::testing::Pair(work + "/links/link.doc", "link")));
}

}  // namespace
}  // namespace veltrix::machine
