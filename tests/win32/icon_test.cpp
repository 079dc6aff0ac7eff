// Icons of a system executable become ARGB pixels; an icon a module does not
// have gives nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "win32/win32_shell.h"
#include "win32/win32_system.h"

namespace veltrix::platform::win32 {
namespace {

TEST(Win32Icons, TheFirstIconOfNotepadHasVisiblePixels) {
  Win32System system;
  Win32Shell shell;
  auto icon = shell.LoadIcon(system.SystemDir() + "\\notepad.exe", 0);
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(icon->width, GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(icon->height, GetSystemMetrics(SM_CYICON));
  ASSERT_EQ(icon->argb.size(), static_cast<std::size_t>(icon->width * icon->height));
  const auto opaque = std::count_if(icon->argb.begin(), icon->argb.end(), [](std::uint32_t p) { return (p >> 24) != 0; });
  EXPECT_GT(opaque, 0);
  EXPECT_LT(opaque, static_cast<long>(icon->argb.size()));  // an icon has a shape, not a full square
  EXPECT_GT(std::set<std::uint32_t>(icon->argb.begin(), icon->argb.end()).size(), 2u);
}

TEST(Win32Icons, AnIconTheModuleLacksGivesNothing) {
  Win32System system;
  Win32Shell shell;
  EXPECT_FALSE(shell.LoadIcon(system.SystemDir() + "\\notepad.exe", 9999).has_value());
  EXPECT_FALSE(shell.LoadIcon(system.SystemDir() + "\\no-such-module.exe", 0).has_value());
}

}  // namespace
}  // namespace veltrix::platform::win32
