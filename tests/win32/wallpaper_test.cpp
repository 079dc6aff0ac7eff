// A wallpaper path longer than the system's buffer is refused whole, never
// cut to the name of another file; the wallpaper set before stays.
#include <gtest/gtest.h>

#include "win32/win32_system.h"

namespace veltrix::platform::win32 {
namespace {

TEST(Win32Wallpaper, APathLongerThanTheSystemTakesIsRefusedNotCut) {
  Win32System system;
  const std::string before = system.GetWallpaper();
  const std::string deep = "C:\\" + std::string(300, 'w') + "\\sky.bmp";
  EXPECT_THROW(system.SetWallpaper(deep), PlatformError);
  EXPECT_EQ(system.GetWallpaper(), before);
}

}  // namespace
}  // namespace veltrix::platform::win32
