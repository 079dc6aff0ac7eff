// A save killed at any moment leaves the old or the new hive, never a mix.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>

#include "machine/registry/machine_test_support.h"
#include "platform/machine/hive_file.h"
#include "platform/machine/machine_registry.h"
#include "platform/registry/registry_session.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 200;

std::size_t CountKeys(machine::HiveKey& key) {
  std::size_t n = 1;
  for (auto& c : key.children) n += CountKeys(*c);
  return n;
}

// The counter the child writes, read from the hive on disk.
std::int32_t SavedCounter(const fs::path& prefix, std::size_t& keys) {
  auto hive = machine::HiveFile::Load(prefix / "user.reg");
  keys = CountKeys(hive->Root());
  machine::HiveKey* software = hive->FindChild(hive->Root(), "Software");
  machine::HiveKey* crash = software ? hive->FindChild(*software, "Crash") : nullptr;
  if (!crash) return -1;
  const auto* v = hive->FindValue(*crash, "n");
  if (!v || v->value.data.size() != 4) return -1;
  return static_cast<std::int32_t>(v->value.data[0] | (v->value.data[1] << 8) | (v->value.data[2] << 16) |
                                   (static_cast<std::uint32_t>(v->value.data[3]) << 24));
}

TEST(HiveCrash, AKilledSaveLeavesTheOldOrTheNewFile) {
  TempDir dir;
  const fs::path prefix = dir.Path() / "prefix";
  CopyFixturePrefix(prefix);
  fs::remove(prefix / "system.reg");  // the child saves user.reg; a small machine starts fast
  {
    auto reg = machine::MachineRegistry::Open(prefix);
    registry::RegistrySession s(*reg);
    ASSERT_TRUE(s.OpenKey("\\Software\\Crash", true));
    s.WriteInteger("n", 0);
    s.CloseKey();
  }
  std::size_t baseline_keys = 0;
  std::int32_t last = SavedCounter(prefix, baseline_keys);
  ASSERT_EQ(last, 0);
  std::mt19937 random(12345);
  for (int round = 0; round < kRounds; ++round) {
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // The child saves a growing counter (and a value that changes the
      // file's length) as fast as it can until it is killed.
      ::close(ready[0]);
      try {
        auto reg = machine::MachineRegistry::Open(prefix);
        registry::RegistrySession s(*reg);
        ASSERT_TRUE(s.OpenKey("\\Software\\Crash", false));
        std::int32_t n = s.ReadInteger("n");
        if (::write(ready[1], "r", 1) != 1) ::_exit(2);
        for (;;) {
          ++n;
          s.WriteInteger("n", n);
          s.WriteString("pad", std::string(static_cast<std::size_t>(n % 97), 'x'));
          s.CloseKey();
          if (!s.OpenKey("\\Software\\Crash", false)) ::_exit(3);
        }
      } catch (...) {
        ::_exit(4);
      }
    }
    ::close(ready[1]);
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child could not start";
    ::close(ready[0]);
    ::usleep(static_cast<useconds_t>(random() % 4000));
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
    std::size_t keys = 0;
    std::int32_t n = -1;
    ASSERT_NO_THROW(n = SavedCounter(prefix, keys)) << "round " << round;
    ASSERT_GE(n, last) << "round " << round;
    ASSERT_EQ(keys, baseline_keys) << "round " << round;
    last = n;
  }
  EXPECT_GT(last, 0) << "no save ever completed; the kills came too early to test anything";
  // Temporary files left behind show that kills did land in the middle of saves.
  int interrupted = 0;
  for (const auto& entry : fs::directory_iterator(prefix)) {
    if (entry.path().filename().string().starts_with(".user.reg.veltrix-")) ++interrupted;
  }
  EXPECT_GT(interrupted, 0) << "no kill landed during a save";
}

}  // namespace
}  // namespace veltrix::testing
