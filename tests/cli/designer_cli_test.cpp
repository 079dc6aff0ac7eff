// Designer XP and dropped paths driven through veltrix-cli on a machine folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

#include "cli/cli_child.h"
#include "support/temp_folder.h"

namespace veltrix::testing {
namespace {

TEST(DesignerCli, DroppedProgramsGetTheirManifestAndLastInTheListFile) {
  TempFolder tmp;
  const fs::path dir = tmp / "m";
  auto r = Cli(dir, "show designerxp");
  ASSERT_EQ(r.status, 0) << r.err;
  const fs::path tools = dir / "drive_c" / "Tools";
  fs::create_directories(tools / "Sub");
  std::ofstream(tools / "App.exe") << "MZ";

  // The folder is left out; the program gets its manifest and the run reports what the icon starts.
  r = Cli(dir, "show designerxp; drop C:\\Tools\\Sub \"C:\\Tools\\App.exe\"; click Image23", {"--dry-launch"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"({"event":"launch","verb":"open","target":"C:\\Tools\\App.exe")"), std::string::npos) << r.out;
  EXPECT_EQ(fs::file_size(tools / "App.exe.manifest"), 512u);
  EXPECT_FALSE(fs::exists(tools / "Sub.manifest"));
  EXPECT_EQ(ReadWholeFile(dir / "drive_c" / "Program Files" / "Veltrix" / "dxp.lst"), "C:\\Tools\\App.exe\r\n");

  // The next run lists it again; removing it takes the manifest away.
  r = Cli(dir, "show designerxp; set ListBox3 0; click RbButton2");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(tools / "App.exe.manifest"));
  EXPECT_EQ(ReadWholeFile(dir / "drive_c" / "Program Files" / "Veltrix" / "dxp.lst"), "");
}

// Paths from the host, as a file manager hands them over: the Windows path
// Wine gives each, through the drive that holds most of it.
TEST(DesignerCli, HostPathsThatDropAndChooseNameBecomeTheMachinesPaths) {
  TempFolder tmp;
  const fs::path dir = tmp / "m";
  ASSERT_EQ(Cli(dir, "dump").status, 0);
  fs::create_directories(tmp / "data");
  fs::create_symlink(tmp / "data", dir / "dosdevices" / "d:");
  const fs::path tool = tmp.Write("tools/Tool.exe", "MZ"), app = tmp.Write("data/App.exe", "MZ");
  std::string tool_on_z = "Z:" + tool.string();
  std::replace(tool_on_z.begin(), tool_on_z.end(), '/', '\\');

  auto r = Cli(dir, "show designerxp; drop " + tool.string() + "; choose " + app.string() + "; click RbButton1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("answer":"D:\\App.exe")"), std::string::npos) << r.out;
  EXPECT_TRUE(fs::exists(tmp / "tools" / "Tool.exe.manifest"));
  EXPECT_TRUE(fs::exists(tmp / "data" / "App.exe.manifest"));
  EXPECT_EQ(ReadWholeFile(dir / "drive_c" / "Program Files" / "Veltrix" / "dxp.lst"),
            tool_on_z + "\r\nD:\\App.exe\r\n");

  // Without the host's root as a drive, a path outside the others is refused before anything runs.
  fs::remove(dir / "dosdevices" / "z:");
  const auto list_before = ReadWholeFile(dir / "drive_c" / "Program Files" / "Veltrix" / "dxp.lst");
  r = Cli(dir, "show designerxp; click RbButton2; drop " + tool.string());
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "veltrix-cli: statement 3 (drop): no drive of the machine holds \"" + tool.string() + "\"\n");
  EXPECT_EQ(ReadWholeFile(dir / "drive_c" / "Program Files" / "Veltrix" / "dxp.lst"), list_before);
}

}  // namespace
}  // namespace veltrix::testing
