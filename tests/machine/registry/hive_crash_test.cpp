// A save killed at any moment leaves the old or the new hive, never a mix.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <random>

#include "machine/hive/hive_file.h"
#include "machine/machine_registry.h"
#include "machine/registry/machine_test_support.h"
#include "platform/registry/registry_session.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 200;

std::size_t CountKeys(machine::HiveFile& hive, machine::HiveKey& key) {
  std::size_t n = 1;
  for (auto& c : hive.Subkeys(key)) n += CountKeys(hive, *c);
  return n;
}

std::size_t SavedKeys(const fs::path& prefix) {
  auto hive = machine::HiveFile::Load(prefix / "user.reg");
  return CountKeys(*hive, hive->Root());
}

TEST(HiveCrash, AKilledSaveLeavesTheOldOrTheNewFile) {
  TempDir dir;
  const fs::path prefix = dir.Path() / "prefix";
  CopyFixturePrefix(prefix);
  fs::remove(prefix / "system.reg");  // the child saves user.reg; a small machine starts fast
  // The first save (with the machine's start) sets the scale of the kill delays.
  const unsigned first_save_us = MicrosecondsOf([&] {
    auto reg = machine::MachineRegistry::Open(prefix);
    registry::RegistrySession s(*reg);
    ASSERT_TRUE(s.OpenKey("\\Software\\Crash", true));
    s.WriteInteger("n", 0);
    s.CloseKey();
  });
  const unsigned max_delay_us = std::max(4000u, 4 * first_save_us);
  const std::size_t baseline_keys = SavedKeys(prefix);
  std::int32_t last = SavedUserDword(prefix, "Crash", "n");
  ASSERT_EQ(last, 0);
  std::mt19937 random(12345);
  for (int round = 0; round < kRounds; ++round) {
    // The child saves a growing counter (and a value that changes the
    // file's length) as fast as it can until it is killed.
    const int status = KillChildAtRandom(random, max_delay_us, [&](const std::function<void()>& ready) {
      auto reg = machine::MachineRegistry::Open(prefix);
      registry::RegistrySession s(*reg);
      if (!s.OpenKey("\\Software\\Crash", false)) ::_exit(3);
      std::int32_t n = s.ReadInteger("n");
      ready();
      for (;;) {
        ++n;
        s.WriteInteger("n", n);
        s.WriteString("pad", std::string(static_cast<std::size_t>(n % 97), 'x'));
        s.CloseKey();
        if (!s.OpenKey("\\Software\\Crash", false)) ::_exit(3);
      }
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
    std::int32_t n = -1;
    ASSERT_NO_THROW(n = SavedUserDword(prefix, "Crash", "n")) << "round " << round;
    ASSERT_GE(n, last) << "round " << round;
    ASSERT_EQ(SavedKeys(prefix), baseline_keys) << "round " << round;
    last = n;
  }
  EXPECT_GT(last, 0) << "no save ever completed; the kills came too early to test anything";
  // Temporary files left behind show that kills did land in the middle of saves.
  EXPECT_GT(InterruptedSaves(prefix, false), 0) << "no kill landed during a save";
}

}  // namespace
}  // namespace veltrix::testing
