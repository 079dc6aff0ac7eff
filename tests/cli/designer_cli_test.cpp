// Designer XP and dropped paths driven through veltrix-cli on a machine folder.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace veltrix::testing
