#include "machine/machine_platform.h"

#include <gtest/gtest.h>

#include "machine/platform/temp_machine.h"

namespace veltrix::machine {
namespace {
namespace fs = std::filesystem;
using platform::DriveType;

// Records what the shell would start.
class RecordingStarter : public ProcessStarter {
 public:
  // Only a reference is kept, so the list must outlive the platform that owns this starter. The
  // tests declare the list before the machine for that reason, as locals are destroyed in reverse
  // order.
  explicit RecordingStarter(std::vector<ProcessCommand>& log) : log_(log) {}
  void Start(const ProcessCommand& command) override { log_.push_back(command); }

 private:
  std::vector<ProcessCommand>& log_;
};

// The machine takes over the starter, so the caller can see what was started only through log. The
// default tool paths need not exist, since nothing runs them.
std::unique_ptr<MachinePlatform> OpenWith(const fs::path& dir, std::vector<ProcessCommand>& log,
                                          LaunchTools tools = {"/fake/wine64", "/fake/xdg-open"}) {
  return MachinePlatform::Open(dir, std::move(tools), std::make_unique<RecordingStarter>(log));
}

TEST(MachinePlatform, AFreshMachineIsAWindowsXpProfessional) {
  testing::TempDir dir;
  // This folder does not exist yet; opening it is what creates the machine.
  const fs::path machine = dir.path() / "machine";
  std::vector<ProcessCommand> log;
  auto m = OpenWith(machine, log);
  platform::Platform p = m->View();

  const platform::VersionInfo v = p.system->Version();
  EXPECT_EQ(v.product_name, "Microsoft Windows XP");
  EXPECT_EQ(v.major, 5u);
  EXPECT_EQ(v.minor, 1u);
  EXPECT_EQ(v.build, 2600u);
  EXPECT_EQ(v.product_type, 1u);
  EXPECT_EQ(v.suite_mask, 0u);

  EXPECT_EQ(p.system->GetDriveType('C'), DriveType::Fixed);
  EXPECT_EQ(p.system->GetDriveType('Z'), DriveType::Fixed);
  // C: and Z: are set up from the start, and a letter without a drive is told apart from those.
  EXPECT_EQ(p.system->GetDriveType('D'), DriveType::NoRootDir);
  EXPECT_EQ(p.system->GetWallpaper(), "");
  auto font = p.system->GetIconFont();
  ASSERT_TRUE(font);
  // The font comes as raw bytes whose face name is zero-terminated text starting at byte 28.
  EXPECT_STREQ(reinterpret_cast<const char*>(font->data() + 28), "Tahoma");

  // The folders the pages use exist, with the profile of this machine's user.
  const std::string appdata = p.shell->SpecialFolder(0x1A, false);
  // The user's name in the middle depends on who runs the test, so only the start and the end are
  // compared.
  EXPECT_TRUE(appdata.starts_with("C:\\users\\")) << appdata;
  EXPECT_TRUE(appdata.ends_with("\\AppData\\Roaming")) << appdata;
  // Asked without creating, so a non-empty answer shows that opening the machine has already made
  // each folder.
  for (int csidl : {0x05, 0x08, 0x21, 0x20, 0x07}) EXPECT_NE(p.shell->SpecialFolder(csidl, false), "") << csidl;

  EXPECT_EQ(p.exe_dir, "C:\\Program Files\\Veltrix");
  // Read through the machine's own file access, which shows both that the resources were installed
  // and that exe_dir is a path it can resolve.
  for (const char* file : {"readme.txt", "License.txt", "Help\\index.html", "Help\\misc.html"}) {
    EXPECT_TRUE(p.files->ReadFile(p.exe_dir + "\\" + file).has_value()) << file;
  }
  auto skins = p.files->Attributes(p.exe_dir + "\\Skins");
  ASSERT_TRUE(skins);
  EXPECT_TRUE(*skins & platform::Attr::Directory);

  EXPECT_TRUE(p.instance_lock->Acquire("Veltrix"));
  // The way back from host to Windows path, using the drive C: is linked to.
  EXPECT_EQ(m->Paths().ToWindows(machine / "drive_c" / "windows"), "C:\\windows");
}

TEST(MachinePlatform, AWinePrefixIsReadAsItsHivesSay) {
  testing::TempDir dir;
  const fs::path prefix = dir.path() / "prefix";
  fs::create_directories(prefix / "dosdevices");
  fs::create_directories(prefix / "drive_c" / "users" / "root");
  // The link is relative to dosdevices, so it stays correct wherever the temporary folder lies.
  fs::create_symlink("../drive_c", prefix / "dosdevices" / "c:");
  for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) {
    fs::copy_file(fs::path(VELTRIX_FIXTURES_DIR) / "wine-8.0-prefix" / hive, prefix / hive);
    // copy_file carries over the permissions too, so a read-only fixture would give hives that the
    // machine cannot write.
    fs::permissions(prefix / hive, fs::perms::owner_read | fs::perms::owner_write);
  }
  std::vector<ProcessCommand> log;
  auto m = OpenWith(prefix, log);
  platform::Platform p = m->View();

  const platform::VersionInfo v = p.system->Version();
  EXPECT_EQ(v.product_name, "Microsoft Windows 7");
  // Different numbers from the fresh machine's 5.1.2600, so they must come from the hives and not
  // from a built-in default.
  EXPECT_EQ(v.major, 6u);
  EXPECT_EQ(v.minor, 1u);
  EXPECT_EQ(v.build, 7601u);
  EXPECT_EQ(v.csd_version, "Service Pack 1");

  EXPECT_EQ(p.shell->SpecialFolder(0x05, false), "");  // not there yet
  // The same folder as in the line before, now with create set: it is made on disk and its path
  // returned.
  EXPECT_EQ(p.shell->SpecialFolder(0x05, true), "C:\\users\\root\\Documents");
  EXPECT_TRUE(fs::is_directory(prefix / "drive_c" / "users" / "root" / "Documents"));
  EXPECT_EQ(p.shell->SpecialFolder(0x23, true), "C:\\ProgramData");
  auto font = p.system->GetIconFont();
  EXPECT_STREQ(reinterpret_cast<const char*>(font->data() + 28), "MS Shell Dlg");
}

TEST(MachinePlatform, TheShellRunsProgramsThroughWineInThisPrefix) {
  testing::TempDir dir;
  const fs::path machine = dir.path() / "machine";
  std::vector<ProcessCommand> log;
  auto m = OpenWith(machine, log);
  platform::Shell& shell = *m->View().shell;

  // Refused without starting anything, which the count of two commands below confirms.
  EXPECT_FALSE(shell.RunControlPanelApplet(""));
  EXPECT_TRUE(shell.RunControlPanelApplet("C:\\windows\\system32\\appwiz.cpl"));
  // A document goes to the host's opener and not through Wine, so its path must be turned into a
  // host path, while the applet above keeps its Windows path.
  shell.Launch({"open", "C:\\Program Files\\Veltrix\\Help\\index.html", ""});
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].argv, (std::vector<std::string>{"/fake/wine64", "control.exe", "C:\\windows\\system32\\appwiz.cpl"}));
  // This is what ties the started program to this machine instead of the user's default prefix.
  EXPECT_EQ(log[0].environment, std::vector<std::string>{"WINEPREFIX=" + machine.string()});
  EXPECT_EQ(log[1].argv, (std::vector<std::string>{
                             "/fake/xdg-open", (machine / "drive_c" / "Program Files" / "Veltrix" / "Help" / "index.html").string()}));
  EXPECT_FALSE(shell.ShowFileProperties("C:\\windows", ""));
  EXPECT_FALSE(shell.LoadIcon("C:\\windows\\system32\\missing.exe", 0).has_value());
  EXPECT_THROW(shell.ResolveShortcut("Q:\\x.lnk"), platform::PlatformError);

  // Moving within the machine, and to its trash-free destination folder.
  ASSERT_TRUE(m->View().files->WriteFile("C:\\junk.tmp", "junk"));
  ASSERT_TRUE(m->View().files->CreateDirectory("C:\\kept"));
  // The destination is an existing folder, so the file moves into it and keeps its name.
  EXPECT_TRUE(shell.Move("C:\\junk.tmp", "C:\\kept"));
  EXPECT_TRUE(fs::exists(machine / "drive_c" / "kept" / "junk.tmp"));

  // With no tools configured the call must throw before it reaches the starter, so the list stays
  // empty.
  std::vector<ProcessCommand> none;
  auto bare = OpenWith(machine, none, LaunchTools{});
  EXPECT_THROW(bare->View().shell->RunControlPanelApplet("sysdm.cpl"), platform::PlatformError);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace veltrix::machine
