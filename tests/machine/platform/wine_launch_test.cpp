/*
 * Follows a launch request from text to running process. SplitWindowsCommandLine cuts a Windows
 * command line into arguments, LaunchPlanner turns a request into an argument vector and
 * environment without starting anything, and DetachedProcessStarter runs such a vector. Because
 * planning has no side effects, its tests use made-up tool paths and compare the vectors, and only
 * the last test starts a real process.
 */
#include "machine/wine/wine_launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "machine/platform/temp_machine.h"

namespace veltrix::machine {
namespace {
namespace fs = std::filesystem;
using Args = std::vector<std::string>;

TEST(SplitWindowsCommandLine, FollowsTheRuntimesQuotingRules) {
  // Backslashes are special only before a quote. Three and a quote give one backslash and a
  // literal quote; two and a quote give one backslash and open or close quoting. Inside quotes, a
  // doubled quote stands for one, while x\y stays as it is.
  const std::pair<const char*, Args> cases[] = {
      {"\"C:\\Program Files\\App\\unins000.exe\" /SILENT", {"C:\\Program Files\\App\\unins000.exe", "/SILENT"}},
      {"MsiExec.exe /X{1234-ABCD}", {"MsiExec.exe", "/X{1234-ABCD}"}},
      {"  app.exe  a\\\\\\\"b  \"c d\" e\\\\\"f g\"  ", {"app.exe", "a\\\"b", "c d", "e\\f g"}},
      {"C:\\dir\\prog.exe \"say \"\"hi\"\"\" x\\y", {"C:\\dir\\prog.exe", "say \"hi\"", "x\\y"}},
      {"", {}},
  };
  for (const auto& [line, args] : cases) EXPECT_EQ(SplitWindowsCommandLine(line), args) << line;
}

// The members build on each other in declaration order: the folder, then the paths over it, then
// the planner using those paths.
class LaunchPlannerTest : public ::testing::Test {
 protected:
  testing::TempMachine m;
  WinPaths paths{m.dir()};
  LaunchPlanner planner{paths, LaunchTools{"/fake/wine64", "/fake/xdg-open"}};
  std::string prefix = "WINEPREFIX=" + m.dir().string();
};

TEST_F(LaunchPlannerTest, BuildsTheArgumentVectors) {
  struct Case {
    platform::LaunchRequest request;
    Args argv;
    bool wine;
  };
  // Verbs and extensions match in either letter case. A document goes to the opener under its host
  // path, while programs run by Wine keep their Windows path. Scripts, installers and applets get
  // the Windows program that handles them placed in front.
  const Case cases[] = {
      {{"open", "https://example.org/a?b=c;d", ""}, {"/fake/xdg-open", "https://example.org/a?b=c;d"}, false},
      {{"Open", "C:\\readme.txt", ""}, {"/fake/xdg-open", (m.drive_c() / "readme.txt").string()}, false},
      {{"open", "C:\\Program Files\\App\\setup.EXE", "/S \"/D=C:\\x y\""},
       {"/fake/wine64", "C:\\Program Files\\App\\setup.EXE", "/S", "/D=C:\\x y"}, true},
      // The uninstaller's interpreter call runs the command line itself.
      {{"open", "cmd.exe", "/C \"\"C:\\Program Files\\App\\unins000.exe\" /SILENT\""},
       {"/fake/wine64", "C:\\Program Files\\App\\unins000.exe", "/SILENT"}, true},
      {{"open", "cmd.exe", "/C \"MsiExec.exe /X{1234}\""}, {"/fake/wine64", "MsiExec.exe", "/X{1234}"}, true},
      {{"run", "rundll32.exe", "shell32.dll,Control_RunDLL x.cpl"},
       {"/fake/wine64", "rundll32.exe", "shell32.dll,Control_RunDLL", "x.cpl"}, true},
      {{"applet", "C:\\windows\\system32\\sysdm.cpl", ""},
       {"/fake/wine64", "control.exe", "C:\\windows\\system32\\sysdm.cpl"}, true},
      {{"open", "C:\\tools\\fix.bat", "; rm -rf /"}, {"/fake/wine64", "cmd.exe", "/c", "C:\\tools\\fix.bat", ";", "rm", "-rf", "/"}, true},
      {{"open", "C:\\setup.msi", ""}, {"/fake/wine64", "msiexec.exe", "/i", "C:\\setup.msi"}, true},
  };
  for (const auto& c : cases) {
    ProcessCommand command = planner.Plan(c.request);
    EXPECT_EQ(command.argv, c.argv) << c.request.target;
    // Only commands run through Wine carry the prefix variable; the host's opener gets no
    // additions.
    EXPECT_EQ(command.environment, c.wine ? Args{prefix} : Args{}) << c.request.target;
  }
}

TEST_F(LaunchPlannerTest, ToolsLeftToTheHostAreTheHostsWhenFirstNeeded) {
  LaunchPlanner later(paths, std::nullopt);
  LaunchPlanner now(paths, LaunchTools::FromHost());
  for (const platform::LaunchRequest& request :
       {platform::LaunchRequest{"run", "notepad.exe", ""}, platform::LaunchRequest{"open", "https://example.org", ""}}) {
    // Whether the host has these tools is unknown, so each string takes either the program chosen
    // or the error text, and the two planners need only agree.
    std::string got, expected;
    try {
      got = later.Plan(request).argv.front();
    } catch (const platform::PlatformError& e) {
      got = e.what();
    }
    try {
      expected = now.Plan(request).argv.front();
    } catch (const platform::PlatformError& e) {
      expected = e.what();
    }
    EXPECT_EQ(got, expected) << request.target;
  }
}

TEST_F(LaunchPlannerTest, WithoutWineOrOpenerTheUserIsTold) {
  LaunchPlanner bare(paths, LaunchTools{});
  const platform::LaunchRequest wine_needed[] = {
      {"open", "C:\\Program Files\\App\\setup.exe", ""}, {"applet", "sysdm.cpl", ""}, {"run", "notepad.exe", ""}};
  for (const auto& request : wine_needed) {
    try {
      bare.Plan(request);
      // Reached only when Plan did not throw. It records the failure without leaving the loop, so
      // the remaining requests are still tried.
      ADD_FAILURE() << "planned without Wine: " << request.target;
    } catch (const platform::PlatformError& e) {
      EXPECT_NE(std::string(e.what()).find("Wine is needed"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(bare.Plan({"open", "https://example.org", ""}), platform::PlatformError);
  // This planner has both tools, so the errors here come from the request: a drive that does not
  // exist, then a verb that cannot be planned.
  EXPECT_THROW(planner.Plan({"open", "Q:\\nowhere.txt", ""}), platform::PlatformError);
  EXPECT_THROW(planner.Plan({"properties", "C:\\x", ""}), platform::PlatformError);
}

TEST(DetachedProcessStarter, RunsTheVectorWithItsEnvironment) {
  testing::TempDir dir;
  const fs::path script = dir.path() / "fake-wine";
  const fs::path out = dir.path() / "out.txt";
  // The script writes the prefix and its arguments, one per line, to a .part file and renames it
  // when done. The wait below can therefore take the existence of out.txt as proof that its
  // content is complete.
  testing::WriteText(script, "#!/bin/sh\nprintf '%s\\n' \"$WINEPREFIX\" \"$@\" > \"" + out.string() + ".part\"\nmv \"" +
                                 out.string() + ".part\" \"" + out.string() + "\"\n");
  fs::permissions(script, fs::perms::owner_all);
  DetachedProcessStarter starter;
  starter.Start({{script.string(), "C:\\a b\\x.exe", "$(touch pwned)", "'q'"}, {"WINEPREFIX=/some/prefix"}});
  // Start does not wait for the program to finish, so the test polls for up to 200 times 10 ms,
  // about two seconds.
  for (int i = 0; i < 200 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(testing::ReadText(out), "/some/prefix\nC:\\a b\\x.exe\n$(touch pwned)\n'q'\n");
  EXPECT_FALSE(fs::exists(dir.path() / "pwned"));
  // A program that cannot be run is reported to the caller of Start, although the process is
  // detached.
  EXPECT_THROW(starter.Start({{(dir.path() / "no-such-program").string()}, {}}), platform::PlatformError);
}

}  // namespace
}  // namespace veltrix::machine
