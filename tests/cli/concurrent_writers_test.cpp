// Several veltrix-cli runs on one machine at the same moment, each checking a
// different box of the Miscellaneous page and applying: each writes every box
// of the page, and a box its user left alone must never undo another run's
// change, so every checked box is there at the end.
#include <gtest/gtest.h>

#include <array>

#include "cli/cli_child.h"

namespace veltrix::testing {
namespace {

constexpr const char* kExplorer = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* kSystem = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr const char* kNetwork = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Network";

struct Box {
  const char* control;
  const char* key;
  const char* value;
};
// Boxes in all three policy keys, so that writers meet in one key and in different ones.
constexpr std::array<Box, 4> kBoxes = {{
    {"CheckBox11", kExplorer, "NoFileMenu"},
    {"CheckBox16", kSystem, "DisableTaskMgr"},
    {"CheckBox13", kExplorer, "NoTrayContextMenu"},
    {"CheckBox17", kNetwork, "NoFileSharing"},
}};

// Starts veltrix-cli without waiting; its output goes to files in `io`.
pid_t StartCli(const fs::path& machine, const std::string& script, const TempFolder& io, int n) {
  const std::string out = (io / ("out" + std::to_string(n))).string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, out.c_str(), O_WRONLY | O_APPEND, 0644);
  std::vector<std::string> argv = {VELTRIX_CLI, "--machine", machine.string(), "-e", script};
  std::vector<char*> args;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, VELTRIX_CLI, &actions, nullptr, args.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// `rounds` times: the machine as it was made, then `writers` runs at once.
void RaceWriters(int writers, int rounds) {
  TempFolder tmp;
  const auto dir = tmp / "m";
  ASSERT_EQ(Cli(dir, "dump").status, 0);  // a fresh machine, its own settings stored once
  const std::string fresh_user = ReadWholeFile(dir / "user.reg");
  for (int round = 0; round < rounds; ++round) {
    tmp.Write("m/user.reg", fresh_user);
    TempFolder io;
    std::vector<pid_t> children;
    for (int w = 0; w < writers; ++w) {
      const std::string script = std::string("show misc; set ") + kBoxes[static_cast<std::size_t>(w)].control +
                                 " on; command apply";
      children.push_back(StartCli(dir, script, io, w));
      ASSERT_GT(children.back(), 0);
    }
    for (int w = 0; w < writers; ++w) {
      int status = 0;
      waitpid(children[static_cast<std::size_t>(w)], &status, 0);
      const std::string out = ReadWholeFile(io / ("out" + std::to_string(w)));
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
      ASSERT_NE(out.find("Changes applied successfully."), std::string::npos) << out;
    }
    Readback back(dir);
    for (int w = 0; w < writers; ++w) {
      const Box& box = kBoxes[static_cast<std::size_t>(w)];
      ASSERT_EQ(back.Dword(Root::CurrentUser, box.key, box.value), 1)
          << "round " << round << " of " << writers << " writers lost " << box.value;
    }
  }
}

TEST(ConcurrentWriters, TwoRunsAtOnceBothLand) { RaceWriters(2, 200); }
TEST(ConcurrentWriters, ThreeRunsAtOnceAllLand) { RaceWriters(3, 60); }
TEST(ConcurrentWriters, FourRunsAtOnceAllLand) { RaceWriters(4, 60); }

}  // namespace
}  // namespace veltrix::testing
