// Applies killed at any moment leave no change the history does not know, and
// no complete entry for a change that did not land.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <random>
#include <set>

#include "app/history_place.h"
#include "history/history_store.h"
#include "history/recorded_step.h"
#include "machine/machine_registry.h"
#include "machine/registry/machine_test_support.h"
#include "open/open_machine.h"
#include "platform/registry/registry_session.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using registry::RegChange;
using registry::RegValue;
using registry::Root;

constexpr int kRounds = 200;
constexpr const char* kKey = "Software\\HistoryCrash";
// Several values per hive make a partly saved hive visible, as their counters would then differ.
constexpr std::array<const char*, 3> kNames = {"a", "b", "c"};
// The order matters: index 0 is the current user and 1 the local machine in the saved counters,
// and the test sorts recorded changes by the same indexes.
constexpr std::array<Root, 2> kRoots = {Root::CurrentUser, Root::LocalMachine};

// One Apply: the counter `n` into three values in each of the two hives.
history::StepResult ApplyCounter(registry::RegistrySession& reg, history::HistoryStore& store, std::int32_t n) {
  history::Entry entry;
  entry.page = "misc";
  entry.action = "apply";
  // The writes happen inside the callback, so that RunRecordedStep can tie them to the entry in
  // the store.
  return history::RunRecordedStep(reg, &store, entry, [&] {
    for (Root root : kRoots) {
      reg.SetRootKey(root);
      // A key that failed to open has to stop the step; the exception keeps the writes below from
      // running without one.
      if (!reg.OpenKey(std::string("\\") + kKey, true)) throw registry::ERegistryException("no key");
      for (const char* name : kNames) reg.WriteInteger(name, n);
      reg.CloseKey();
    }
  });
}

// The counter each hive holds on disk now; -1 where it was never written.
// The values of one hive always agree: a hive is saved whole or not at all.
std::array<std::int32_t, 2> SavedCounters(const fs::path& prefix) {
  // Opens the registry anew from the prefix, so the counters come from the files and not from an
  // object that made the changes.
  auto reg = machine::MachineRegistry::Open(prefix);
  registry::RegistrySession s(*reg);
  std::array<std::int32_t, 2> counters{};
  for (std::size_t i = 0; i < kRoots.size(); ++i) {
    s.SetRootKey(kRoots[i]);
    if (!s.OpenKey(std::string("\\") + kKey, false)) {
      counters[i] = -1;
      continue;
    }
    // Three equal reads leave one element, while 7, 7 and 6 would leave two and show a torn hive.
    std::set<std::int32_t> seen;
    for (const char* name : kNames) seen.insert(s.ReadInteger(name));
    s.CloseKey();
    EXPECT_EQ(seen.size(), 1u) << "a hive holds half an Apply";
    counters[i] = *seen.begin();
  }
  return counters;
}

// Rebuilds the number from its little-endian bytes, so 2C 01 00 00 gives 300. Going through
// unsigned types keeps a high byte from spreading its sign or being shifted into the sign bit. A
// change that leaves no value, or fewer than four bytes, gives -1, which no Apply writes.
std::int32_t CounterOf(const RegChange& change) {
  if (!change.after || change.after->data.size() < 4) return -1;
  const auto& d = change.after->data;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<unsigned char>(d[0])) |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(d[1])) << 8 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(d[2])) << 16 |
                                   static_cast<std::uint32_t>(static_cast<unsigned char>(d[3])) << 24);
}

TEST(HistoryCrash, AKilledApplyLeavesNoChangeTheHistoryDoesNotKnow) {
  TempDir dir;
  const fs::path prefix = dir.Path() / "prefix";
  CopyFixturePrefix(prefix);
  // The history lives on the machine's drive C.
  fs::create_directories(prefix / "drive_c");
  fs::create_directories(prefix / "dosdevices");
  fs::create_directory_symlink("../drive_c", prefix / "dosdevices" / "c:");
  std::string history_path;
  // The first Apply runs undisturbed with counter 0. It gives both hives and the history a known
  // start, yields the history path, and its duration sets the scale for the kill delays.
  const unsigned first_apply_us = MicrosecondsOf([&] {
    auto machine = open::OpenMachine(prefix);
    platform::Platform view = machine->View();
    history_path = app::HistoryFilePath(view.shell, true);
    history::HistoryStore store(*view.files, history_path);
    registry::RegistrySession reg(machine->Registry());
    ASSERT_TRUE(ApplyCounter(reg, store, 0).entry);
  });
  ASSERT_FALSE(history_path.empty());
  // With a first Apply of 2000 microseconds the kills fall within 12000; one of 500 would give
  // 3000, so the floor of 6000 applies.
  const unsigned max_delay_us = std::max(6000u, 6 * first_apply_us);
  std::mt19937 random(2812);
  int incomplete_seen = 0;
  int half_applied = 0;
  std::int32_t next = 1;
  for (int round = 0; round < kRounds; ++round) {
    const int status = KillChildAtRandom(random, max_delay_us, [&](const std::function<void()>& ready) {
      auto machine = open::OpenMachine(prefix);
      platform::Platform view = machine->View();
      history::HistoryStore store(*view.files, history_path);
      registry::RegistrySession reg(machine->Registry());
      // The child counts in its own process, so the parent never sees how far n got and must work
      // out the next start from what is on disk.
      std::int32_t n = next;
      ready();
      // The loop has no exit, so a child that was not ended by a signal must have failed.
      for (;;) ApplyCounter(reg, store, n++);
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;

    // Read before the machine is opened again below, so that these are the counters as the kill
    // left them.
    const auto saved = SavedCounters(prefix);
    auto machine = open::OpenMachine(prefix);
    platform::Platform view = machine->View();
    history::HistoryStore store(*view.files, history_path);
    const auto entries = store.Entries();
    ASSERT_EQ(store.TakeNotice(), "") << "round " << round;
    // Every counter a hive holds was recorded; every complete entry landed.
    std::array<std::set<std::int32_t>, 2> recorded;
    for (const auto& entry : entries) {
      for (const auto& change : entry.changes) {
        // Other kinds of change carry no counter to compare.
        if (change.kind != RegChange::Kind::Value) continue;
        const std::size_t hive = change.root == Root::CurrentUser ? 0 : 1;
        recorded[hive].insert(CounterOf(change));
        if (entry.complete) {
          // Greater is fine, because later Applies overwrite earlier ones: a complete entry for 5
          // agrees with a hive holding 7, but not with one holding 4.
          ASSERT_GE(saved[hive], CounterOf(change)) << "round " << round << ": a complete entry did not land";
        }
      }
    }
    for (std::size_t hive = 0; hive < 2; ++hive) {
      // The entry may lack its completion mark, but it must exist: a hive holding 7 needs a
      // recorded change to 7 in that same hive.
      ASSERT_TRUE(recorded[hive].count(saved[hive])) << "round " << round << ": hive " << hive << " holds " << saved[hive]
                                                     << ", which no entry records";
    }
    if (!entries.empty() && !entries.back().complete) ++incomplete_seen;
    // The hives are saved one after the other, so a kill in between leaves, for example, 7 in one
    // and 6 in the other.
    if (saved[0] != saved[1]) ++half_applied;
    next = std::max(saved[0], saved[1]) + 2;  // a later counter never repeats one in the history
    // The history can be ahead of both hives when the kill came after recording and before saving.
    // With hives at 7 and 6 the start would be 9, but an entry for 9 raises it to 10.
    for (const auto& entry : entries)
      for (const auto& change : entry.changes) next = std::max(next, CounterOf(change) + 1);
    InterruptedSaves(prefix, true);
  }
  std::printf("kills: %d, entry without its mark: %d, one hive saved of two: %d\n", kRounds, incomplete_seen, half_applied);
  // The kills must have come at the moments that matter, or nothing was shown.
  EXPECT_GT(incomplete_seen, 0) << "no kill came between an entry and its mark";
  EXPECT_GT(half_applied, 0) << "no kill came between the saves of the two hives";
}

}  // namespace
}  // namespace veltrix::testing
