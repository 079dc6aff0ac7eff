// The single-instance rule rests on a named mutex: the first holder wins,
// every later one is refused until the holder is gone.
#include <gtest/gtest.h>

#include <memory>

#include "win32/win32_api.h"
#include "win32/win32_instance_lock.h"

namespace veltrix::platform::win32 {
namespace {

std::string UniqueName(const char* base) { return std::string(base) + "-" + std::to_string(GetCurrentProcessId()); }

TEST(Win32InstanceLock, TheFirstHolderWinsUntilItIsGone) {
  const std::string name = UniqueName("VeltrixLockTest");
  auto first = std::make_unique<Win32InstanceLock>();
  ASSERT_TRUE(first->Acquire(name));
  EXPECT_TRUE(first->Acquire(name));  // the holder asking again

  Win32InstanceLock second;
  EXPECT_FALSE(second.Acquire(name));
  Win32InstanceLock other_name;
  EXPECT_TRUE(other_name.Acquire(UniqueName("VeltrixLockTestOther")));

  first.reset();
  Win32InstanceLock third;
  EXPECT_TRUE(third.Acquire(name));
}

TEST(Win32InstanceLock, AMutexMadeElsewhereBlocks) {
  const std::string name = UniqueName("VeltrixLockTestForeign");
  HANDLE foreign = CreateMutexW(nullptr, FALSE, std::wstring(name.begin(), name.end()).c_str());
  ASSERT_NE(foreign, nullptr);
  Win32InstanceLock lock;
  EXPECT_FALSE(lock.Acquire(name));
  CloseHandle(foreign);
  EXPECT_TRUE(lock.Acquire(name));
}

}  // namespace
}  // namespace veltrix::platform::win32
