// The System, Desktop and Logon pages driven through veltrix-cli on machine
// folders: the start-up facts, the OEM files in the system folder, and a
// user who may not change the system folder or HKEY_LOCAL_MACHINE.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "cli/cli_child.h"
#include "formats/bitmap.h"
#include "support/temp_folder.h"

namespace veltrix::testing {
namespace {

// Runs the CLI as a child process on machine folders made in temp folders, then judges it by its
// JSON output and by the files it leaves there. A later run on the same folder shows what was
// kept, since nothing but the disk links two runs. The access test runs the CLI first as root to
// create the files, then hands over ownership, then runs it again as nobody. Its before-and-after
// comparisons depend on that order.
constexpr const char* kCurrentVersion = "\\Software\\Microsoft\\Windows NT\\CurrentVersion";

// A host path as the machine's Z: drive names it.
std::string OnDriveZ(const fs::path& host) {
  // Expects an absolute host path: /tmp/a/logo.bmp becomes Z:\tmp\a\logo.bmp.
  std::string path = "Z:" + host.string();
  for (char& c : path) c = c == '/' ? '\\' : c;
  return path;
}

TEST(SystemPagesCli, StartUpShowsTheVersionAndTheSystemFactsOfTheMachine) {
  TempFolder tmp;
  auto r = Cli(tmp / "m", "show system; dump Label29 InfoListView");
  ASSERT_EQ(r.status, 0) << r.err;
  // The text itself contains )" after 2600, which would end a plain raw string, hence the x
  // delimiter. The \r is the two-character JSON escape, not a carriage return.
  EXPECT_NE(r.out.find(R"x("caption":"Windows XP Professional\rVersion 5.1 build (2600)")x"), std::string::npos) << r.out;
  for (const char* row : {R"({"caption":"Identifier:","sub_items":["AT compatible"])", R"({"caption":"Computer Name:")",
                          R"({"caption":"CPU Vendor:")"})
    EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
}

TEST(SystemPagesCli, OemInformationAndLogoLandInTheSystemFolder) {
  TempFolder tmp;
  // One colour throughout, so the stretched logo must have this same value in every pixel, however
  // the stretch samples.
  const formats::Bitmap blue{2, 2, std::vector<std::uint32_t>(4, 0xFF0000FF)};
  const auto logo = tmp.Write("Logo.BMP", formats::EncodeBmp(blue));
  const auto dir = tmp / "m";
  // The doubled backslash sends \n to the CLI as two characters, and the memo splits there into
  // Line1 and Line2. choose names the file ahead of the click that loads it.
  auto r = Cli(dir, "show system; set ledit9 Contoso; set ledit10 Box (TM); leave ledit10; set Memo1 Call us\\nweekdays; "
                    "choose " + OnDriveZ(logo) + "; click Button27; dump Image6; command apply");
  ASSERT_EQ(r.status, 0) << r.err;
  // The dump comes before the apply, so the 2 x 2 picture is already stretched when it is loaded,
  // not when it is saved.
  EXPECT_NE(r.out.find(R"("Image6":{"kind":"image","width":180,"height":114)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(kSuccess), std::string::npos) << r.out;
  const auto system32 = dir / "drive_c" / "windows" / "system32";
  // Compared byte for byte: CRLF line ends, and (TM) stored as the single byte 0x99, the trademark
  // sign in Windows-1252.
  EXPECT_EQ(ReadWholeFile(system32 / "oeminfo.ini"),
            "[General]\r\nManufacturer=Contoso\r\nModel=Box \x99\r\n\r\n"
            "[Support Information]\r\nLine1=Call us\r\nLine2=weekdays\r\n");
  const formats::Bitmap saved = formats::DecodeBmp(ReadWholeFile(system32 / "oemlogo.bmp"));
  EXPECT_EQ(saved, (formats::Bitmap{180, 114, std::vector<std::uint32_t>(180 * 114, 0xFF0000FF)}));

  // A new process has only the files to go by, so this proves that the page reads back what the
  // first run wrote.
  r = Cli(dir, "show system; dump ledit9 Memo1 Image6");
  EXPECT_NE(r.out.find(R"("Memo1":{"kind":"memo","text":"Call us\nweekdays\n")"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("width":180,"height":114)"), std::string::npos) << r.out;
}

// CI runs as root, which ignores permissions: the child runs as nobody.
TEST(SystemPagesCli, WithoutWriteAccessToTheSystemFolderAndMachineHiveNoSuccessIsClaimed) {
  // Both chown to another user and setpriv's change of user need root, so any other user skips the
  // test instead of failing it.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the child as nobody";
  TempFolder tmp;
  const auto dir = tmp / "m";
  const auto logo = tmp.Write("logo.bmp", formats::EncodeBmp(formats::Bitmap{1, 1, {0xFF00FF00}}));
  // Creates the OEM files and system.reg that the restricted run must leave as they are.
  ASSERT_EQ(Cli(dir, "show system; choose " + OnDriveZ(logo) + "; click Button27; command apply").status, 0);
  const auto system32 = dir / "drive_c" / "windows" / "system32";
  const std::string info_before = ReadWholeFile(system32 / "oeminfo.ini");
  const std::string system_before = ReadWholeFile(dir / "system.reg");
  // Everything belongs to nobody except system.reg and the system folder,
  // which nobody may only read.
  fs::permissions(tmp.path(), fs::perms(0755));
  // lchown changes a symbolic link itself, so a link in the machine folder cannot hand over a
  // target outside it.
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
  // The iterator yields what lies below the folder but not the folder itself.
  ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
  // Has to follow the loop, which gave these to nobody too. The folder is listed beside its files
  // because deleting a file takes write access to its directory.
  for (const fs::path& p : {dir / "system.reg", system32, system32 / "oeminfo.ini", system32 / "oemlogo.bmp"})
    ASSERT_EQ(chown(p.c_str(), 0, 0), 0) << p;

  auto r = RunChild({"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", VELTRIX_CLI, "--machine",
                     dir.string(), "-e",
                     "show system; set Ledit20 Mallory; command defaults; command apply; "
                     "show desktop; set Edit9 C:\\walls; set CheckBox8 on; command apply; "
                     "show logon; set edit3 Welcome; set ledit11 C:\\none.bmp; command apply"});
  // Refused applies are reported as messages in the output; the exit status stays 0.
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string error = R"({"event":"message","kind":"error","text":)";
  EXPECT_NE(r.out.find(error + R"("Cannot create file \"C:\\windows\\system32\\oeminfo.ini\".")"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(error + R"("Selected wallpaper does not exist or isn't bitmap.")"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(error + R"("Can't find file: \rC:\\none.bmp")"), std::string::npos) << r.out;
  // Searches the output of all three pages, so a single success message from any apply fails the
  // test.
  EXPECT_EQ(r.out.find(kSuccess), std::string::npos) << r.out;
  // The logo that could not be deleted stays, silently; HKEY_LOCAL_MACHINE is untouched.
  EXPECT_TRUE(fs::exists(system32 / "oemlogo.bmp"));
  EXPECT_EQ(ReadWholeFile(system32 / "oeminfo.ini"), info_before);
  EXPECT_EQ(ReadWholeFile(dir / "system.reg"), system_before);
  Readback back(dir);
  EXPECT_NE(back.String(Root::LocalMachine, kCurrentVersion, "RegisteredOwner"), "Mallory");
  // The user's hive stays writable, so the Desktop page's check box is saved even though its
  // wallpaper was refused.
  EXPECT_EQ(back.Dword(Root::CurrentUser, "\\Control Panel\\Desktop", "PaintDesktopVersion"), 1);
}

}  // namespace
}  // namespace veltrix::testing
