/*
 * Feeds hand-filled version records to WindowsVersionText and compares the whole two-part text,
 * name and edition before the carriage return and version and build after it. The table covers
 * known releases, releases without a name, and platforms without editions.
 */
#include "pages/tweaks/windows_version_text.h"

#include <gtest/gtest.h>

namespace veltrix::pages {
namespace {

TEST(WindowsVersionText, NamesTheReleaseAndEditionAndTheLowBuildBits) {
  struct Case {
    platform::VersionInfo v;
    const char* text;
  } cases[] = {
      {{5, 1, 2600, 2, "Service Pack 3", "Microsoft Windows XP", 1, 0}, "Windows XP Professional\rVersion 5.1 build (2600)"},
      {{5, 1, 2600, 2, "", "", 1, 0x0200}, "Windows XP Home Edition\rVersion 5.1 build (2600)"},
      {{10, 0, 19045, 2, "", "Windows 10 Pro", 1, 0}, "Unknown Windows NT Release Professional\rVersion 10.0 build (19045)"},
      {{5, 2, 3790, 2, "", "", 3, 0x0002}, "Windows Server 2003 Enterprise Edition\rVersion 5.2 build (3790)"},
      {{5, 0, 2195, 2, "", "", 3, 0x0080}, "Windows 2000 Datacenter Server\rVersion 5.0 build (2195)"},
      {{4, 0, 1381, 2, "", "", 1, 0}, "Windows NT Workstation\rVersion 4.0 build (1381)"},
      // 9x systems keep the version in the build number's high word and have no editions.
      {{4, 10, 0x040A08AE, 1, "", "", 1, 0}, "Windows 98 \rVersion 4.10 build (2222)"},
      {{4, 95, 0, 1, "", "", 1, 0}, "Unknown Windows 9x Release \rVersion 4.95 build (0)"},
      {{3, 10, 0, 0, "", "", 1, 0}, "Win32s \rVersion 3.10 build (0)"},
  };
  // For 0x040A08AE the low word 0x08AE gives build 2222, while the high word 0x040A repeats
  // version 4.10. The space before the carriage return stays even when no edition follows it.
  for (const Case& c : cases) EXPECT_EQ(WindowsVersionText(c.v), c.text);
}

}  // namespace
}  // namespace veltrix::pages
