// veltrix-cli end to end: scripts run on real machine folders, and the hive
// files are read back afterwards.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "cli/cli_child.h"
#include "machine/machine_registry.h"
#include "pages/page_table.h"
#include "pages/product_info.h"
#include "platform/registry/registry_session.h"
#include "script/statement_table.h"
#include "support/temp_folder.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using registry::Root;

// The paths leave out the root key, which a test passes to Readback separately.
constexpr const char* kExplorer = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* kNetwork = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Network";
constexpr const char* kDesktop = "\\Control Panel\\Desktop";
constexpr const char* kCdrom = "\\SYSTEM\\CurrentControlSet\\Services\\Cdrom";
constexpr const char* kWinLogon = "\\software\\microsoft\\windows NT\\Currentversion\\WinLogon";

TEST(VeltrixCli, ApplyOnAFreshMachineLandsInItsHiveFiles) {
  TempFolder tmp;
  const auto dir = tmp / "new-machine";  // does not exist yet
  // The delay of 8000 is deliberately too large: the page stores 5000, and the second run below
  // reads 5000 back.
  auto r = Cli(dir, "show misc; set CheckBox11 on; set CheckBox18 on; set SpinEdit1 8000; set CheckBox4 on; "
                    "set CheckBox5 on; command apply");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kSuccess) + "\n");
  EXPECT_EQ(r.err, "");
  for (auto name : {"system.reg", "user.reg", "userdef.reg"}) EXPECT_TRUE(fs::exists(dir / name)) << name;

  // Opens the hive files anew after the child has exited, so the checks see what reached the disk
  // and not some state of the run.
  Readback back(dir);
  EXPECT_EQ(back.Dword(Root::CurrentUser, kExplorer, "NoFileMenu"), 1);
  // CheckBox12, which stands for NoDrives, was not touched by the script. Apply still writes it,
  // as 0, so a value that is off is stored and not left out.
  EXPECT_EQ(back.Dword(Root::CurrentUser, kExplorer, "NoDrives"), 0);
  EXPECT_EQ(back.Dword(Root::CurrentUser, kNetwork, "NoPrintSharing"), 1);
  EXPECT_EQ(back.String(Root::CurrentUser, kDesktop, "MenuShowDelay"), "5000");
  // The box says "Turn off CD autorun", so its sense is inverted: checked stores AutoRun 0.
  EXPECT_EQ(back.Dword(Root::LocalMachine, kCdrom, "AutoRun"), 0);
  // This one is a string value, "1", unlike the dword policies above, so it has to be read with
  // String.
  EXPECT_EQ(back.String(Root::LocalMachine, kWinLogon, "ShutdownWithoutLogon"), "1");
  // Looks at the raw text as well. Readback uses the project's own hive reader, which would not
  // notice a format that its writer and reader get wrong in the same way.
  EXPECT_NE(ReadWholeFile(dir / "user.reg").find("\"NoFileMenu\"=dword:00000001"), std::string::npos);

  // A second run loads what the first one wrote.
  r = Cli(dir, "show misc; dump CheckBox11 CheckBox4 CheckBox5 SpinEdit1");
  ASSERT_EQ(r.status, 0) << r.err;
  for (auto expected : {R"("CheckBox11":{"kind":"checkbox","caption":"Hide File menu in Explorer","checked":true)",
                        R"("CheckBox4":{"kind":"checkbox","caption":"Turn off CD autorun","checked":true)",
                        R"("CheckBox5":{"kind":"checkbox","caption":"Show shutdown button on Welcome","checked":true)",
                        R"("value":5000)"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;
}

TEST(VeltrixCli, TheDrivesAndIconsPagesHaveTheirListsAndWriteTheMachine) {
  TempFolder tmp;
  const auto dir = tmp / "m";
  auto r = Cli(dir, "show drives; dump ComboBox2; dump DListView3; show icons; set CheckBox10 on; command apply");
  ASSERT_EQ(r.status, 0) << r.err;
  // The fixed drives, with C: chosen rather than the host's root behind Z:;
  // Disk Cleanup scans C: and leaves the host's root out.
  EXPECT_NE(r.out.find(R"("text":"C","items":["C","Z"],"item_index":0)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("rows":[{"caption":"C:\\","sub_items":["",""],"checked":true},)"
                       R"({"caption":"Z:\\","sub_items":["",""],"checked":false}])"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(kSuccess), std::string::npos) << r.out;

  Readback back(dir);
  back.reg->SetRootKey(Root::CurrentUser);
  ASSERT_TRUE(back.reg->OpenKey("\\Control Panel\\Desktop\\WindowMetrics", false));
  const auto font = back.reg->ReadValue("IconFont");
  ASSERT_TRUE(font);
  // Must stay an ASSERT, because the next check indexes bytes 16 and 17. The value is a LOGFONTW:
  // 28 bytes of numeric fields and 32 UTF-16 units for the face name, 28 + 64 = 92.
  ASSERT_EQ(font->data.size(), 92u);
  // The weight is the fifth 32-bit field, so it starts at byte 16, low byte first. Bold is 0xBC
  // and 0x02: 188 + 2 * 256 = 700.
  EXPECT_EQ(font->data[16] | (font->data[17] << 8), 700);  // bold
}

TEST(VeltrixCli, AppliesToARealWinePrefix) {
  TempFolder tmp;
  const auto dir = tmp / "prefix";
  // Works on a copy, since Apply writes into the prefix and the fixture is shared with other
  // tests.
  fs::copy(fs::path(VELTRIX_FIXTURES_DIR) / "wine-8.0-prefix", dir, fs::copy_options::recursive);
  // The defaults come first so that they cannot undo CheckBox16. The delay of 400 and AutoRun 1
  // checked below are what the defaults give, and DisableTaskMgr is what the script adds to them.
  auto r = Cli(dir, "show misc; command defaults; set CheckBox16 on; command apply");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kSuccess) + "\n");
  Readback back(dir);
  EXPECT_EQ(back.Dword(Root::CurrentUser, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
                       "DisableTaskMgr"),
            1);
  EXPECT_EQ(back.String(Root::CurrentUser, kDesktop, "MenuShowDelay"), "400");
  EXPECT_EQ(back.Dword(Root::LocalMachine, kCdrom, "AutoRun"), 1);
}

TEST(VeltrixCli, BadScriptsExitTwoWithOneLineAndWriteNothing) {
  TempFolder tmp;
  const auto dir = tmp / "m";
  // A valid run first stores the program's own settings. Without it, the comparison with before
  // could fail on what a first start writes rather than on what a bad script does.
  ASSERT_EQ(Cli(dir, "dump").status, 0);
  const auto before = Hives(dir);
  // Each script has a complete, valid apply ahead of its mistake. Empty output and unchanged hives
  // therefore show that the whole script is checked before its first statement runs. The second
  // field is the word that the error line has to mention.
  struct Case {
    const char* script;
    const char* names;
  } cases[] = {
      {"show misc; set CheckBox11 on; command apply; set SpinEdit1 abc", "abc"},
      {"show misc; set CheckBox11 on; command apply; sett SpinEdit1 4", "sett"},
      {"show misc; set CheckBox11 on; command apply; show nowhere", "nowhere"},
      {"show misc; set CheckBox11 on; command apply; set CheckBox99 on", "CheckBox99"},
  };
  for (const auto& c : cases) {
    auto r = Cli(dir, c.script);
    EXPECT_EQ(r.status, 2) << c.script;
    EXPECT_EQ(r.out, "") << c.script;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(c.names), std::string::npos) << r.err;
    EXPECT_EQ(Hives(dir), before) << c.script;
  }
  // An unknown option ends with the same status as a bad script, and the message repeats the
  // option.
  auto r = RunChild({VELTRIX_CLI, "--machine", dir.string(), "--frobnicate"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--frobnicate"), std::string::npos);
}

TEST(VeltrixCli, ReadsScriptsFromFilesAndStandardInput) {
  TempFolder tmp;
  const auto dir = tmp / "m";
  // In a file a line break separates statements, as the semicolon does after -e, and a line
  // starting with # is a comment.
  const auto script = tmp.Write("tweak.vx", "# hide the Task Manager\nshow misc\nset CheckBox16 on\ncommand apply\n");
  auto r = RunChild({VELTRIX_CLI, "--machine", dir.string(), script.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kSuccess) + "\n");
  // The second run takes its script from standard input and also proves that the first one was
  // stored: CheckBox16 comes up checked without being set again.
  r = RunChild({VELTRIX_CLI, "--machine", dir.string(), "-"}, "show misc\ndump CheckBox16\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("checked":true)"), std::string::npos) << r.out;
}

TEST(VeltrixCli, WinePrefixFromTheEnvironmentIsTheMachine) {
  TempFolder tmp;
  const auto dir = tmp / "wp";
  // No --machine is given, so the folder has to come from WINEPREFIX. XDG_DATA_HOME points into
  // the temporary folder too: if the program fell back to its own machine there, the last check
  // would find the xdg folder.
  auto r = RunChild({VELTRIX_CLI, "-e", "show misc; set CheckBox13 on; command apply"}, "",
                    {{"WINEPREFIX", dir.string()}, {"XDG_DATA_HOME", (tmp / "xdg").string()}});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Readback(dir).Dword(Root::CurrentUser, kExplorer, "NoTrayContextMenu"), 1);
  EXPECT_FALSE(fs::exists(tmp / "xdg"));
}

// A real wineserver serving the prefix: the page reads, its Apply is refused
// with the reason, and the hive files stay as they were.
TEST(VeltrixCli, WhileWineRunsThePageReadsAndWritesNothing) {
  if (!fs::exists("/usr/bin/wineserver")) GTEST_SKIP() << "wineserver is not installed";
  TempFolder tmp;
  const auto dir = tmp / "prefix";
  fs::copy(fs::path(VELTRIX_FIXTURES_DIR) / "wine-8.0-prefix", dir, fs::copy_options::recursive);
  // WINEDEBUG=-all silences Wine's debug messages.
  const std::map<std::string, std::string> wine_env = {{"WINEPREFIX", dir.string()}, {"WINEDEBUG", "-all"}};
  // A run before Wine starts stores the program's own settings; from then on
  // a run that changes nothing has nothing to write.
  ASSERT_EQ(Cli(dir, "dump").status, 0);
  // With -p the server stays up although no Wine program is connected to it; otherwise it could
  // exit before the runs below.
  ASSERT_EQ(RunChild({"wineserver", "-p"}, "", wine_env).status, 0);
  // A guard rather than calls at the end of the test, because a failing ASSERT returns early. -k
  // ends the server and -w waits until it is gone. The guard is declared after tmp and so is
  // destroyed before it, which keeps the server from outliving its prefix folder.
  struct StopWine {
    std::map<std::string, std::string> env;
    ~StopWine() {
      RunChild({"wineserver", "-k"}, "", env);
      RunChild({"wineserver", "-w"}, "", env);
    }
  } stop{wine_env};
  const auto before = Hives(dir);

  auto r = Cli(dir, "show misc; dump SpinEdit1");
  EXPECT_EQ(r.status, 0) << r.err;
  // Reading alone must not raise the message that Apply gets further down.
  EXPECT_EQ(r.out.find(R"("event":"message")"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("value":400)"), std::string::npos) << r.out;

  r = Cli(dir, "show misc; set CheckBox11 on; command apply");
  // The refusal is reported as a message event in the output. The script itself was valid and ran
  // to its end, so the status is still 0.
  EXPECT_EQ(r.status, 0) << r.err;
  // The match stops after "Wine is running", so the rest of the wording may change without
  // breaking the test.
  EXPECT_NE(r.out.find(R"({"event":"message","kind":"error","text":"Registry write error: Wine is running)"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(Hives(dir), before);
}

// CI runs as root, which ignores permissions: the child runs as nobody.
TEST(VeltrixCli, WithoutWriteAccessToTheMachineHiveItsStepsAreSkipped) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run the child as nobody";
  TempFolder tmp;
  const auto dir = tmp / "m";
  // Stores the opposite of what the child is expected to show: CheckBox4 off and CheckBox5 on
  // here, but on and off in its dump. Had the child loaded these settings from the machine hive,
  // the dump would give the stored states and the test would fail.
  ASSERT_EQ(Cli(dir, "show misc; set CheckBox4 off; set CheckBox5 on; command apply").status, 0);
  const std::string system_before = ReadWholeFile(dir / "system.reg");
  // Everything belongs to nobody except system.reg, which nobody may only read.
  fs::permissions(tmp.path(), fs::perms(0755));
  // The iterator does not yield dir itself, hence the separate chown after the loop. lchown
  // changes a symbolic link itself and not its target, which may lie outside the folder. 65534 is
  // the usual Linux id of nobody and nogroup.
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
  ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
  // Has to follow the loop, which has just given this file to nobody as well.
  ASSERT_EQ(chown((dir / "system.reg").c_str(), 0, 0), 0);
  fs::permissions(dir / "system.reg", fs::perms(0644));

  // setpriv drops the user, the group and the supplementary groups before it starts the program.
  // Groups inherited from root could otherwise still grant access.
  auto r = RunChild({"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", VELTRIX_CLI, "--machine",
                     dir.string(), "-e", "show misc; dump CheckBox4 CheckBox5; set CheckBox12 on; command apply"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("CheckBox4":{"kind":"checkbox","caption":"Turn off CD autorun","checked":true)"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(R"("CheckBox5":{"kind":"checkbox","caption":"Show shutdown button on Welcome","checked":false)"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(kSuccess), std::string::npos) << r.out;
  // Compares contents, since nobody owns the folder and could replace the file in it even without
  // write access to the file itself.
  EXPECT_EQ(ReadWholeFile(dir / "system.reg"), system_before);
  // The user hive stays writable, so CheckBox12 is stored and Apply reports success although the
  // machine steps were left out.
  EXPECT_EQ(Readback(dir).Dword(Root::CurrentUser, kExplorer, "NoDrives"), 1);
}

// The window-state file and the hives as they are now, with their times.
struct Snapshot {
  // Maps the full path to contents and modification time. The time matters: a file rewritten with
  // identical bytes counts as a change.
  std::map<std::string, std::pair<std::string, fs::file_time_type>> files;
  explicit Snapshot(const fs::path& dir) {
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
      const auto name = entry.path().filename().string();
      // Other files below the folder are ignored, so they may come and go without affecting the
      // comparison.
      if (name.ends_with(".reg") || name == "Veltrix.ini")
        files[entry.path().string()] = {ReadWholeFile(entry.path()), fs::last_write_time(entry.path())};
    }
  }
  bool operator==(const Snapshot&) const = default;
};

TEST(VeltrixCli, StoredControlStatesLastAndARunThatChangesNothingWritesNothing) {
  TempFolder tmp;
  const auto dir = tmp / "m";
  // The boxes are set to a fixed state, while clicking loHidden toggles it. Running the script
  // twice therefore repeats the boxes but flips the menu item back.
  const std::string script =
      "show cleanup; set CheckBox21 on; set CheckBox26 off; show uninstaller; click loHidden; "
      "show misc; set CheckBox11 on; command apply";
  ASSERT_EQ(Cli(dir, script).status, 0);
  auto r = Cli(dir, "show cleanup; dump CheckBox21 CheckBox26 CheckBox27 loHidden loAll");
  ASSERT_EQ(r.status, 0) << r.err;
  for (auto expected : {R"("CheckBox21":{"kind":"checkbox","caption":"Internet Explorer typed URLs","checked":true)",
                        R"("CheckBox26":{"kind":"checkbox","caption":"MRU lists for all open and save dialogs","checked":false)",
                        R"("CheckBox27":{"kind":"checkbox","caption":"List of recent opened docs and folders","checked":true)",
                        R"("loHidden":{"kind":"menuitem","caption":"Show &Hidden softwares","checked":true)",
                        R"("loAll":{"kind":"menuitem","caption":"Show softwares for &All users","checked":true)"})
    EXPECT_NE(r.out.find(expected), std::string::npos) << expected << "\n" << r.out;

  // Taken after the dump run, so whatever a plain start might store is already in the files.
  const Snapshot before(dir);
  // Three hives and Veltrix.ini. The count keeps the final comparison from passing on an empty or
  // partial snapshot.
  ASSERT_EQ(before.files.size(), 4u);
  // The script's click turns loHidden off, and the extra click turns it on again, so the run ends
  // in the state it loaded.
  r = Cli(dir, script + "; click loHidden");  // back to how the run found it
  ASSERT_EQ(r.status, 0) << r.err;
  // Apply reports success even when no value differs, so the output alone cannot tell whether
  // something was written.
  EXPECT_EQ(r.out, std::string(kSuccess) + "\n");
  EXPECT_TRUE(Snapshot(dir) == before);
}

TEST(VeltrixCli, DryLaunchOnlyReportsWhatTheShellWasAskedToOpen) {
  TempFolder tmp;
  // F1 on a control asks for its help page. With --dry-launch the request becomes a launch event
  // in the output, which the test can check without opening a viewer.
  auto r = Cli(tmp / "m", "show misc; key CheckBox11 F1", {"--dry-launch"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"({"event":"launch","verb":"open","target":"C:\\Program Files\\Veltrix\\Help\\)"),
            std::string::npos)
      << r.out;

  // Links and menu items whose handlers the start-up steps attach.
  const std::vector<std::pair<std::string, std::string>> wired = {
      {"click Homepage1", R"("verb":"open","target":"https://)"},
      {"click bbHomePage", R"("verb":"open","target":"https://)"},
      {"click Label24", R"("verb":"open","target":"C:\\Program Files\\Veltrix\\readme.txt")"},
      {"show system; click Label19", R"("verb":"about","target":"Windows")"},
  };
  for (const auto& [script, launch] : wired) {
    // One run per link, so a launch event left by an earlier statement cannot satisfy the check
    // for a later one.
    r = Cli(tmp / "m", script, {"--dry-launch"});
    ASSERT_EQ(r.status, 0) << script << ": " << r.err;
    EXPECT_NE(r.out.find(launch), std::string::npos) << script << ": " << r.out;
  }
}

TEST(VeltrixCli, HelpListsEveryOptionStatementAndPageAndVersionTellsTheVersion) {
  const Result help = RunChild({VELTRIX_CLI, "--help"});
  ASSERT_EQ(help.status, 0) << help.err;
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start < help.out.size(); start = end + 1) {
    end = help.out.find('\n', start);
    lines.push_back(help.out.substr(start, end - start));
  }
  // Searches line by line, so ^ in a pattern means the start of a help line and a match cannot run
  // across two lines.
  auto has_line = [&](const std::string& pattern) {
    const std::regex re(pattern);
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return std::regex_search(l, re); });
  };
  for (const auto& line : lines) EXPECT_LE(line.size(), 80u) << line;
  // The blank required after the option makes sure that the name ends there.
  for (const char* option : {"--machine DIR", "--dry-launch", "-e SCRIPT", "--list-machines", "--history", "-h, --help", "--version"})
    EXPECT_TRUE(has_line(std::string("^  ") + option + " ")) << option;
  // Synopses contain . | [ and ], which a regex would read as operators. Each is given a
  // backslash, so [a|b] becomes \[a\|b\] and matches literally. A synopsis with another special
  // character, such as * or (, would need it added to this set.
  for (const auto& statement : app::StatementTable())
    EXPECT_TRUE(has_line("^  " + std::regex_replace(std::string(statement.synopsis), std::regex(R"([.|\[\]])"), R"(\$&)") +
                         " "))
        << statement.synopsis;
  for (const auto& page : pages::PageTable()) {
    // Trailing blanks are cut from the title before matching, and a title with nothing left is
    // expected as "(about Veltrix)". The columns are caption, id and title, with one or more
    // blanks between them.
    std::string title(page.title);
    while (!title.empty() && title.back() == ' ') title.pop_back();
    EXPECT_TRUE(has_line("^  " + std::string(page.caption) + " +" + std::to_string(page.id) + " +" +
                         (title.empty() ? std::string("\\(about Veltrix\\)") : title)))
        << page.caption << " " << page.id;
  }

  const Result version = RunChild({VELTRIX_CLI, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "veltrix-cli " + std::string(app::ProductVersion) + "\n");
}

TEST(VeltrixCli, ListMachinesPrintsOneJsonLinePerPrefixOfTheHomeFolder) {
  TempFolder home;
  // One plain Wine prefix and one below Steam's compatdata folder. Empty hive files are enough for
  // both to be listed.
  for (const fs::path dir : {".wine", ".local/share/Steam/steamapps/compatdata/70/pfx"}) {
    for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) home.Write(dir / hive, "");
  }
  // The number 70 links this manifest to the compatdata/70 prefix, which is listed under the name
  // given here. The quotes in the name are escaped in the manifest and have to be escaped again in
  // the JSON line.
  home.Write(".local/share/Steam/steamapps/appmanifest_70.acf", R"("AppState" { "name" "Half-Life \"Source\"" })");
  // The empty WINEPREFIX overrides one set where the tests run, which could otherwise change the
  // list.
  const std::map<std::string, std::string> env = {
      {"HOME", home.path().string()}, {"WINEPREFIX", ""}, {"XDG_DATA_HOME", (home / "data").string()}};
  const Result r = RunChild({VELTRIX_CLI, "--list-machines"}, "", env);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string h = home.path().string();
  // Pins the order as well: the Wine prefix, the Proton prefix, then the program's own machine
  // below XDG_DATA_HOME, which is listed although its folder does not exist.
  EXPECT_EQ(r.out, R"({"path":")" + h + R"(/.wine","name":".wine","kind":"wine","wine_running":false})" "\n"
                   R"({"path":")" + h + R"(/.local/share/Steam/steamapps/compatdata/70/pfx","name":"Half-Life \"Source\"",)"
                   R"("kind":"proton","wine_running":false})" "\n"
                   R"({"path":")" + h + R"(/data/veltrix/machine","name":"Veltrix","kind":"veltrix","wine_running":false})" "\n");
  EXPECT_FALSE(fs::exists(home / "data"));  // listing creates nothing

  // Listing and running a script exclude each other, and the combination ends with status 2 like
  // other usage errors.
  const Result with_script = RunChild({VELTRIX_CLI, "--list-machines", "-e", "show misc"}, "", env);
  EXPECT_EQ(with_script.status, 2);
  EXPECT_EQ(with_script.err, "veltrix-cli: --list-machines runs no script (see --help)\n");
}

}  // namespace
}  // namespace veltrix::testing

namespace veltrix::testing {
namespace {

// A 1x1 icon file: one 32-bit image, opaque red.
std::string TinyIcon() {
  // The offsets depend on each other: 6 bytes of directory and 16 of entry put the image at 22,
  // and 40 of header, 4 of pixel and 4 of mask make its 48 bytes. The header gives height 2
  // because an icon counts the mask rows along with the colour rows.
  const unsigned char bytes[] = {
      0, 0, 1, 0, 1, 0,                                  // icon directory, one entry
      1, 1, 0, 0, 1, 0, 32, 0, 48, 0, 0, 0, 22, 0, 0, 0,  // 1x1, 32 bits, 48 bytes at 22
      40, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 1, 0, 32, 0,  // bitmap header: 1 x (2 x 1), 32 bits
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 255, 255,                                    // the pixel (BGRA)
      0, 0, 0, 0,                                        // AND mask row
  };
  // The length is passed explicitly, since the data is full of zero bytes and would end at the
  // first one if taken as a C string.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// The key whose values and subkeys the Start menu page writes; the checks below append
// DefaultIcon, Instance\InitPropertyBag and ShellFolder to it.
constexpr const char* kClassKey = "\\CLSID\\{2559a1f6-21d7-11d4-bdaf-00c04f60b9f0}";

TEST(VeltrixCli, StartMenuPageRunsEndToEnd) {
  TempFolder tmp;
  const auto dir = tmp / "machine";
  ASSERT_EQ(Cli(dir, "show startmenu").status, 0);
  // drive_c is the machine's C: drive, so the script reaches this file as C:\icons\red.ico.
  tmp.Write("machine/drive_c/icons/red.ico", TinyIcon());

  // The order matters: choose supplies the file before Enter in Ledit5 opens the dialog that asks
  // for it. Leaving LEdit1 is the step that follows typing "(tm)", which ends up stored as the
  // trademark sign.
  auto r = Cli(dir,
               "show startmenu; set LEdit1 My Tools (tm); leave LEdit1; set LEdit2 Tip; set LEdit3 Pop; "
               "set LEdit4 C:\\icons; choose C:\\icons\\red.ico; key Ledit5 Enter; set CheckBox7 on; "
               "dump Image3 Label12; command apply");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("icon":{"path":"C:\\icons\\red.ico","index":0})"), std::string::npos) << r.out;
  // The match stops before the trademark sign; the registry check below covers it.
  EXPECT_NE(r.out.find(R"("Label12":{"kind":"label","caption":"My Tools )"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("filter":"Icon files (*.ico,*.exe,*.dll,*.cpl,*.ocx)|*.ico;*.exe;*.dll;*.cpl;*.ocx|All files|*.*")"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(kSuccess), std::string::npos) << r.out;

  Readback back(dir);
  EXPECT_EQ(back.String(Root::ClassesRoot, kClassKey, ""), "My Tools \u2122");
  // The icon is stored as path, comma and index, here index 0.
  EXPECT_EQ(back.String(Root::ClassesRoot, std::string(kClassKey) + "\\DefaultIcon", ""), "C:\\icons\\red.ico,0");
  EXPECT_EQ(back.String(Root::ClassesRoot, std::string(kClassKey) + "\\Instance\\InitPropertyBag", "Param1"),
            "C:\\icons");
  EXPECT_EQ(back.Dword(Root::ClassesRoot, std::string(kClassKey) + "\\ShellFolder", "Attributes"), 0);
  EXPECT_EQ(back.Dword(Root::CurrentUser, kExplorer, "NoClose"), 1);
  // NoRun was not asked for and is written as 0, next to the NoClose that the script turned on.
  EXPECT_EQ(back.Dword(Root::CurrentUser, kExplorer, "NoRun"), 0);

  // A new run loads it back, preview included.
  r = Cli(dir, "show startmenu; dump Ledit5 SpinEdit2 Image3");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("Ledit5":{"kind":"edit","caption":"&Icon:","text":"C:\\icons\\red.ico")"), std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(R"("visible":true)"), std::string::npos) << r.out;
}

TEST(VeltrixCli, ExplorerPageRunsEndToEnd) {
  TempFolder tmp;
  const auto dir = tmp / "machine";
  // The first click adds a row, and the two edits then fill it in. The second click adds another
  // row with placeholder texts, and edit renames row 1, counted from 0, to Second. Its command is
  // left alone, which is why "< Command 2 >" is stored below.
  auto r = Cli(dir,
               "show explorer; click BitBtn3; set ledit7 Edit here; set Ledit8 notepad.exe \"%1\"; click BitBtn3; "
               "edit ListView1 1 Second; set CheckBox20 on; command apply");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(kSuccess), std::string::npos) << r.out;
  Readback back(dir);
  // A row's caption becomes the name of a key below \*\Shell, and its command the default value of
  // the Command key inside.
  EXPECT_EQ(back.String(Root::ClassesRoot, "\\*\\Shell\\Edit here\\Command", ""), "notepad.exe \"%1\"");
  EXPECT_EQ(back.String(Root::ClassesRoot, "\\*\\Shell\\Second\\Command", ""), "< Command 2 >");
  EXPECT_EQ(back.String(Root::ClassesRoot, "\\Directory\\Shell\\Open in Command Prompt\\Command", ""),
            "cmd.exe /k cd \"%1\"");

  // Selects row 0, "Edit here", and removes it. Apply then has to delete the key stored by the
  // first run, not just write the rows that remain.
  r = Cli(dir, "show explorer; set ListView1 0; click BitBtn4; set CheckBox20 off; command apply; dump ListView1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("rows":[{"caption":"Second","sub_items":["< Command 2 >"],"checked":false}])"),
            std::string::npos)
      << r.out;
  // A new Readback is needed here, because the earlier one was opened before the second run
  // changed the files.
  Readback again(dir);
  EXPECT_EQ(again.String(Root::ClassesRoot, "\\*\\Shell\\Edit here\\Command", ""), std::nullopt);
  EXPECT_EQ(again.String(Root::ClassesRoot, "\\Directory\\Shell\\Open in Command Prompt\\Command", ""), std::nullopt);
}

}  // namespace
}  // namespace veltrix::testing
