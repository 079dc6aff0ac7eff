#include "machine/host/instance_lock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "machine/platform/temp_machine.h"

namespace veltrix::machine {
namespace {

// Exit status of a child process that tries to take the lock: 0 taken, 1 refused.
int AcquireInChild(const std::filesystem::path& machine) {
  pid_t pid = ::fork();
  if (pid == 0) {
    MachineInstanceLock lock(machine);
    ::_exit(lock.Acquire("Veltrix") ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class InstanceLockTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv("XDG_RUNTIME_DIR")) saved_ = old;
    if (GetParam()) {
      ::setenv("XDG_RUNTIME_DIR", runtime_.path().c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
  }
  void TearDown() override {
    if (saved_.empty()) {
      ::unsetenv("XDG_RUNTIME_DIR");
    } else {
      ::setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
    }
  }
  testing::TempDir runtime_;
  std::string saved_;
};

TEST_P(InstanceLockTest, OneCopyPerMachine) {
  testing::TempMachine first, other;
  {
    MachineInstanceLock lock(first.dir());
    ASSERT_TRUE(lock.Acquire("Veltrix"));
    EXPECT_EQ(AcquireInChild(first.dir()), 1);  // a second copy is refused
    EXPECT_EQ(AcquireInChild(other.dir()), 0);  // another machine runs its own copy
  }
  EXPECT_EQ(AcquireInChild(first.dir()), 0);  // free again once the first copy ends
}

INSTANTIATE_TEST_SUITE_P(RuntimeFolder, InstanceLockTest, ::testing::Bool());

}  // namespace
}  // namespace veltrix::machine
