// Hives that other programs change while a session has them: saving merges
// (the other program's changes and ours both land, ours win on the same
// value), showing a page picks up the file as it is now, and two processes
// saving at once lose nothing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <random>

#include "machine/hive/hive_file.h"
#include "machine/machine_registry.h"
#include "machine/registry/machine_test_support.h"
#include "platform/registry/registry_backend.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using machine::MachineRegistry;
using registry::RegistrySession;
using registry::Root;

std::string Read(MachineRegistry& reg, const std::string& key, const std::string& name) {
  RegistrySession s(reg);
  return registry::ReadRegString(s, key, name);
}

void Write(MachineRegistry& reg, const std::string& key, const std::string& name, const std::string& text) {
  RegistrySession s(reg);
  ASSERT_TRUE(s.OpenKey(key, true));
  s.WriteString(name, text);
  s.CloseKey();
}

class HiveMergeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CopyFixturePrefix(prefix_);
    ours_ = MachineRegistry::Open(prefix_);
    theirs_ = MachineRegistry::Open(prefix_);
  }
  TempDir dir_;
  fs::path prefix_ = dir_.Path() / "prefix";
  std::unique_ptr<MachineRegistry> ours_;
  std::unique_ptr<MachineRegistry> theirs_;  // another program saving the same prefix
};

TEST_F(HiveMergeTest, SavingAfterAnotherProgramSavedKeepsBothAndOursWins) {
  Write(*theirs_, "\\Software\\Shared", "x", "ours to be");
  Write(*theirs_, "\\Software\\Shared\\Doomed", "d", "1");
  Write(*theirs_, "\\Software\\Shared\\Doomed\\Leaf", "l", "1");
  ours_->Refresh();
  RegistrySession s(*ours_);
  ASSERT_TRUE(s.OpenKey("\\Software\\Shared\\Doomed\\Leaf", false));
  // The other program changes what we are about to change, adds its own,
  // and deletes the key we write into.
  Write(*theirs_, "\\Software\\Shared", "x", "theirs");
  Write(*theirs_, "\\Software\\Shared", "y", "theirs only");
  {
    RegistrySession t(*theirs_);
    ASSERT_TRUE(t.DeleteKey("\\Software\\Shared\\Doomed"));
  }
  s.WriteString("mine", "kept");
  ASSERT_TRUE(s.OpenKey("\\Software\\Shared", false));
  s.WriteString("x", "ours");
  s.WriteString("z", "ours only");
  s.CloseKey();

  auto fresh = MachineRegistry::Open(prefix_);
  EXPECT_EQ(Read(*fresh, "\\Software\\Shared", "x"), "ours");
  EXPECT_EQ(Read(*fresh, "\\Software\\Shared", "y"), "theirs only");
  EXPECT_EQ(Read(*fresh, "\\Software\\Shared", "z"), "ours only");
  // A value written into a key deleted outside brings the key back, with
  // nothing but what we wrote there.
  EXPECT_EQ(Read(*fresh, "\\Software\\Shared\\Doomed\\Leaf", "mine"), "kept");
  EXPECT_EQ(Read(*fresh, "\\Software\\Shared\\Doomed\\Leaf", "l"), "");
  EXPECT_EQ(Read(*fresh, "\\Software\\Shared\\Doomed", "d"), "");
}

// The other program saves between our write and our save: the merge at the
// save keeps its change where we only wrote back what we had read, and our
// decision where we made one, naming that value.
TEST_F(HiveMergeTest, AtTheSaveTheUsersDecisionsWinAndWhatWasOnlyShownGivesWay) {
  for (const char* name : {"kept", "decided", "deleted"}) Write(*theirs_, "\\Software\\Intent", name, "shown");
  ours_->Refresh();
  Write(*theirs_, "\\Software\\Intent", "kept", "theirs");
  Write(*theirs_, "\\Software\\Intent", "decided", "theirs");
  Write(*theirs_, "\\Software\\Intent", "deleted", "theirs");
  {
    RegistrySession s(*ours_);
    registry::DeferredFlushes one_save(*ours_);
    ASSERT_TRUE(s.OpenKey("\\Software\\Intent", false));
    {
      registry::IntentScope kept(s, registry::WriteIntent::Kept);
      s.WriteString("kept", "ours");
      s.WriteString("new", "ours");  // missing then, missing in their file: it lands
      EXPECT_TRUE(s.DeleteValue("deleted"));
    }
    s.WriteString("decided", "ours");
    s.CloseKey();
  }
  ours_->Flush();
  EXPECT_EQ(ours_->TakeOverwritten(), std::vector<std::string>{"decided"});
  auto fresh = MachineRegistry::Open(prefix_);
  EXPECT_EQ(Read(*fresh, "\\Software\\Intent", "kept"), "theirs");
  EXPECT_EQ(Read(*fresh, "\\Software\\Intent", "deleted"), "theirs");
  EXPECT_EQ(Read(*fresh, "\\Software\\Intent", "new"), "ours");
  EXPECT_EQ(Read(*fresh, "\\Software\\Intent", "decided"), "ours");
}

TEST_F(HiveMergeTest, DeletionsReplayOnlyWhereNothingNewWouldBeLost) {
  Write(*ours_, "\\Software\\Del", "gone", "1");
  Write(*ours_, "\\Software\\Del\\Leaf", "v", "1");
  Write(*ours_, "\\Software\\Del\\Grows", "v", "1");
  theirs_->Refresh();
  {
    RegistrySession s(*ours_);
    ASSERT_TRUE(s.OpenKey("\\Software\\Del", false));
    ASSERT_TRUE(s.DeleteValue("gone"));
    s.CloseKey();
    ASSERT_TRUE(s.DeleteKey("\\Software\\Del\\Leaf"));
  }
  {
    // The other program never saw our deletions: its own save merges and
    // must not bring them back.
    RegistrySession t(*theirs_);
    ASSERT_TRUE(t.OpenKey("\\Software\\Del\\Grows\\New", true));
    t.WriteString("v", "theirs");
    t.CloseKey();
  }
  // A key we delete that gained a subkey before our save stays, with it.
  ours_->Refresh();
  ASSERT_TRUE(ours_->DeleteLeafKey(Root::CurrentUser, "Software\\Del\\Grows\\New"));
  Write(*theirs_, "\\Software\\Del\\Grows\\New\\Deeper", "v", "theirs");
  ours_->Flush();

  auto fresh = MachineRegistry::Open(prefix_);
  RegistrySession f(*fresh);
  EXPECT_FALSE(f.KeyExists("\\Software\\Del\\Leaf"));
  ASSERT_TRUE(f.OpenKey("\\Software\\Del", false));
  EXPECT_FALSE(f.ValueExists("gone"));
  EXPECT_EQ(Read(*fresh, "\\Software\\Del\\Grows\\New\\Deeper", "v"), "theirs");
}

TEST_F(HiveMergeTest, RefreshShowsTheFileAsItIsNowAndKeepsUnsavedChanges) {
  RegistrySession s(*ours_);
  ASSERT_TRUE(s.OpenKey("\\Control Panel\\Desktop", false));
  const std::string before = s.ReadString("MenuShowDelay");
  ours_->Refresh();  // nothing changed: the same content, the key still usable
  EXPECT_EQ(s.ReadString("MenuShowDelay"), before);

  Write(*theirs_, "\\Control Panel\\Desktop", "MenuShowDelay", "123");
  ours_->Refresh();
  // The open key finds its place in the file read anew.
  EXPECT_EQ(s.ReadString("MenuShowDelay"), "123");
  s.CloseKey();

  // Changes not saved yet survive a refresh, and the hardware keys of a
  // system hive read anew are there again.
  ASSERT_TRUE(s.OpenKey("\\Software\\Unsaved", true));
  s.WriteString("v", "pending");
  Write(*theirs_, "\\Software\\Other", "v", "theirs");
  {
    RegistrySession t(*theirs_);
    t.SetRootKey(Root::LocalMachine);
    ASSERT_TRUE(t.OpenKey("\\Software\\Other", true));
    t.WriteString("v", "theirs");
    t.CloseKey();
  }
  ours_->Refresh();
  EXPECT_EQ(s.ReadString("v"), "pending");
  s.CloseKey();
  auto fresh = MachineRegistry::Open(prefix_);
  EXPECT_EQ(Read(*fresh, "\\Software\\Unsaved", "v"), "pending");
  EXPECT_EQ(Read(*fresh, "\\Software\\Other", "v"), "theirs");
  RegistrySession m(*ours_);
  m.SetRootKey(Root::LocalMachine);
  EXPECT_EQ(registry::ReadRegString(m, "\\Software\\Other", "v"), "theirs");
  EXPECT_NE(registry::ReadRegString(m, "\\Hardware\\Description\\System", "Identifier"), "");
}

// Two processes, each with the prefix opened once, save again and again:
// every one of their values must be there at the end.
TEST(HiveMergeProcesses, TwoWritersAtOnceLoseNothing) {
  TempDir dir;
  const fs::path prefix = dir.Path() / "prefix";
  CopyFixturePrefix(prefix);
  fs::remove(prefix / "system.reg");  // a small machine: each merge reads user.reg alone
  constexpr int kWriters = 2;
  constexpr int kWrites = 40;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int code = 0;
      try {
        auto reg = MachineRegistry::Open(prefix);
        RegistrySession s(*reg);
        for (int i = 0; i < kWrites; ++i) {
          if (!s.OpenKey("\\Software\\Race", true)) code = 3;
          s.WriteInteger("w" + std::to_string(w) + "-" + std::to_string(i), i);
          s.CloseKey();
        }
      } catch (...) {
        code = 4;
      }
      ::_exit(code);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  auto reg = MachineRegistry::Open(prefix);
  RegistrySession s(*reg);
  ASSERT_TRUE(s.OpenKey("\\Software\\Race", false));
  for (int w = 0; w < kWriters; ++w) {
    for (int i = 0; i < kWrites; ++i) {
      const std::string name = "w" + std::to_string(w) + "-" + std::to_string(i);
      EXPECT_TRUE(s.ValueExists(name)) << name;
    }
  }
}

// Each save of the child must merge: the other writer saved in between. A
// kill at any moment leaves one whole version of the file: the other
// writer's counter and ours differ by at most the one step in flight.
TEST(HiveMergeProcesses, AKilledMergeLeavesTheOldOrTheNewFile) {
  TempDir dir;
  const fs::path prefix = dir.Path() / "prefix";
  CopyFixturePrefix(prefix);
  fs::remove(prefix / "system.reg");
  // The first save (with the machine's start) sets the scale of the kill delays.
  const unsigned first_save_us = MicrosecondsOf([&] {
    auto reg = MachineRegistry::Open(prefix);
    RegistrySession s(*reg);
    ASSERT_TRUE(s.OpenKey("\\Software\\Merge", true));
    s.WriteInteger("outside", 0);
    s.WriteInteger("ours", 0);
    s.CloseKey();
  });
  const unsigned max_delay_us = std::max(30000u, 8 * first_save_us);
  std::mt19937 random(4242);
  std::int32_t last = 0;
  int interrupted = 0;
  for (int round = 0; round < 60; ++round) {
    const int status = KillChildAtRandom(random, max_delay_us, [&](const std::function<void()>& ready) {
      auto ours = MachineRegistry::Open(prefix);
      auto outside = MachineRegistry::Open(prefix);
      RegistrySession s(*ours);
      RegistrySession o(*outside);
      if (!s.OpenKey("\\Software\\Merge", false)) ::_exit(3);
      std::int32_t n = s.ReadInteger("ours");
      s.CloseKey();
      ready();
      for (;;) {
        ++n;
        if (!o.OpenKey("\\Software\\Merge", false)) ::_exit(3);
        o.WriteInteger("outside", n);
        o.WriteString("pad", std::string(static_cast<std::size_t>(n % 89), 'x'));
        o.CloseKey();
        if (!s.OpenKey("\\Software\\Merge", false)) ::_exit(3);
        s.WriteInteger("ours", n);
        s.CloseKey();
      }
    });
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, status " << status;
    std::int32_t outside = -1, ours = -1;
    ASSERT_NO_THROW(outside = SavedUserDword(prefix, "Merge", "outside")) << "round " << round;
    ours = SavedUserDword(prefix, "Merge", "ours");
    ASSERT_TRUE(outside == ours || outside == ours + 1) << "round " << round << ": " << outside << " " << ours;
    ASSERT_GE(ours, last) << "round " << round;
    last = ours;
    interrupted += InterruptedSaves(prefix, true);
  }
  EXPECT_GT(last, 0) << "no merge ever completed";
  EXPECT_GT(interrupted, 0) << "no kill landed during a save";
}

}  // namespace
}  // namespace veltrix::testing
