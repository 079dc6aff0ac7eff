// The Settings page driven by veltrix-cli on a machine folder: the session's
// autostart entry, the skin setting kept across runs, a file that is no skin.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "cli/cli_child.h"
#include "support/temp_folder.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;

TEST(SettingsCli, TheStartSwitchIsTheSessionsAutostartEntryAndTheSkinSettingLasts) {
  TempFolder tmp;
  const fs::path machine = tmp / "machine";
  const fs::path entry = tmp / "config" / "autostart" / "veltrix.desktop";
  const std::map<std::string, std::string> env = {{"XDG_CONFIG_HOME", (tmp / "config").string()}};
  auto run = [&](const std::string& script) {
    return RunChild({VELTRIX_CLI, "--machine", machine.string(), "-e", script}, "", env);
  };

  auto r = run("show settings; set bsCheckBox1 on; set SkinsBox 0; command apply");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, std::string(kSuccess) + "\n");
  const std::string text = ReadWholeFile(entry);
  const std::size_t exec = text.find("\nExec=/");
  ASSERT_NE(exec, std::string::npos) << text;
  EXPECT_EQ(text.substr(text.find('\n', exec + 1) - 8, 8), "/veltrix") << text;  // the window, not the CLI
  EXPECT_EQ(Readback(machine).String(Root::CurrentUser, "\\Software\\Tamsin Orlef\\Veltrix", "SkinFile"), "None");

  r = run("show settings; dump bsCheckBox1; set bsCheckBox1 off; command apply");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("bsCheckBox1":{"kind":"checkbox","caption":"Run Veltrix when &Windows starts","checked":true)"),
            std::string::npos)
      << r.out;
  EXPECT_FALSE(fs::exists(fs::symlink_status(entry)));

  // A chosen file that is no skin: one error message, the setting unchanged.
  const fs::path bad = tmp.Write("Broken.skn", "MZ\x90");
  r = run("show settings; choose Z:" + bad.string() + "; click bsSkinButton1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("kind":"error","text":"\"Z:)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("is not a readable skin"), std::string::npos) << r.out;
  EXPECT_EQ(Readback(machine).String(Root::CurrentUser, "\\Software\\Tamsin Orlef\\Veltrix", "SkinFile"), "None");
}

}  // namespace
}  // namespace veltrix::testing
