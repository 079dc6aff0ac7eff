/*
 * Checks the thin routines that sit between callers and the shell. A mock shell states which calls
 * may arrive and what they answer, and the tests compare that with what the caller gets: converted
 * arguments, refused input, and answers or exceptions passed on unchanged.
 */
#include <gtest/gtest.h>

#include "routines/routines.h"
#include "support/fake_platform.h"

namespace veltrix::routines {
namespace {

using ::testing::_;
using ::testing::Return;
using ::testing::Throw;
using veltrix::testing::MockShell;

TEST(ShellRoutines, LoadIconFromModuleAsksForTheResourceId) {
  MockShell shell;
  platform::IconImage icon{32, 32, std::vector<std::uint32_t>(32 * 32)};
  // The resource id is passed as a negative index, 21 as -21, which is how Windows tells an id
  // from a position in the module.
  EXPECT_CALL(shell, LoadIcon("C:\\windows\\system32\\shell32.dll", -21)).WillOnce(Return(icon));
  EXPECT_CALL(shell, LoadIcon("C:\\windows\\system32\\shell32.dll", -9999)).WillOnce(Return(std::nullopt));
  EXPECT_EQ(LoadIconFromModule(shell, "C:\\windows\\system32\\shell32.dll", 21)->width, 32);
  EXPECT_FALSE(LoadIconFromModule(shell, "C:\\windows\\system32\\shell32.dll", 9999));
  // Id 0 has no expectation, so a call to the shell would fail the test. The routine must answer
  // this one by itself, since negating 0 would ask for the first icon.
  EXPECT_FALSE(LoadIconFromModule(shell, "C:\\windows\\system32\\shell32.dll", 0));
}

TEST(ShellRoutines, RunControlPanelAppletRefusesAnEmptyPath) {
  MockShell shell;
  // The empty path must be stopped before the shell sees it. Clearing this afterwards makes room
  // for the call that is allowed.
  EXPECT_CALL(shell, RunControlPanelApplet(_)).Times(0);
  EXPECT_FALSE(RunControlPanelApplet(shell, ""));
  ::testing::Mock::VerifyAndClearExpectations(&shell);
  EXPECT_CALL(shell, RunControlPanelApplet("C:\\windows\\system32\\sysdm.cpl")).WillOnce(Return(true));
  EXPECT_TRUE(RunControlPanelApplet(shell, "C:\\windows\\system32\\sysdm.cpl"));
}

TEST(ShellRoutines, PassThroughTheShellsAnswers) {
  MockShell shell;
  EXPECT_CALL(shell, SpecialFolder(0x1A, true)).WillOnce(Return("C:\\users\\u\\AppData\\Roaming"));
  EXPECT_CALL(shell, SpecialFolder(0x21, false)).WillOnce(Return(""));
  EXPECT_CALL(shell, ShowFileProperties("C:\\a.txt", "")).WillOnce(Return(false));
  // An exception from the shell is not turned into an empty result. It reaches the caller with its
  // type.
  EXPECT_CALL(shell, ResolveShortcut("C:\\bad.lnk")).WillOnce(Throw(platform::PlatformError("not a shortcut")));
  EXPECT_EQ(GetSpecialFolder(shell, 0x1A, true), "C:\\users\\u\\AppData\\Roaming");
  EXPECT_EQ(GetSpecialFolder(shell, 0x21, false), "");
  EXPECT_FALSE(ShowFileProperties(shell, "C:\\a.txt", ""));
  EXPECT_THROW(ResolveShortcut(shell, "C:\\bad.lnk"), platform::PlatformError);
}

}  // namespace
}  // namespace veltrix::routines
