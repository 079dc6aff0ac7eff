// Real Wine as the judge of the 32-bit registry view: what a 32-bit
// installer registers through Wine shows on the pages, once each, and what
// Veltrix writes into that view Wine's own programs find there.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/form_model.h"
#include "machine/machine_registry.h"
#include "machine/registry/machine_test_support.h"
#include "platform/platform.h"
#include "platform/registry/registry_session.h"
#include "ui/control.h"
#include "ui/queued_dialogs.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using registry::RegView;
using registry::Root;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

constexpr const char* kCurrentVersion = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\";

TEST(Wow32Peer, WineAndThePagesFindEachOthersEntriesInThe32BitView) {
  if (!HaveWine()) GTEST_SKIP() << "wine64 is not installed";
  TempDir dir;
  const fs::path prefix = dir.Path() / "prefix";
  RunWine(prefix, "wineboot -i");
  // wineserver -w returns once the server has ended, and by then the hives are on disk. Without
  // the wait system.reg could still be missing.
  RunWine(prefix, "wineserver -w");
  ASSERT_TRUE(fs::exists(prefix / "system.reg")) << "wineboot made no prefix";
  // The single quote opened here is closed by the first one in each piece below, giving for
  // example reg add '...\Uninstall\FromWine32' /v DisplayName and so on. The /f added at the end
  // keeps reg from asking before it overwrites, and /reg:32 picks the view.
  const std::string add = std::string(kWine64) + " reg add '" + kCurrentVersion;
  for (const char* what : {"Uninstall\\FromWine32' /v DisplayName /d 'Wine 32'",
                          "Uninstall\\FromWine32' /v UninstallString /d 'C:\\w32\\unins.exe'",
                          "Run' /v Wine32 /d 'C:\\w32\\run.exe'",
                          "App Paths\\wine32.exe' /ve /d 'C:\\w32\\wine32.exe'"})
    RunWine(prefix, add + what + " /f /reg:32");
  // MachineRegistry opens the prefix's files, so the server must have written the new entries out
  // first.
  RunWine(prefix, "wineserver -w");
  {
    // All objects on the Veltrix side live in this block and are gone before Wine starts again and
    // reads what they saved.
    auto machine = machine::MachineRegistry::Open(prefix);
    registry::RegistrySession session(*machine);
    ui::QueuedDialogs dialogs;
    // The pages get the registry but null for the other services, so only pages that manage
    // without those can be shown here.
    platform::Platform platform{machine.get(), nullptr, nullptr, nullptr, nullptr, "C:\\Program Files\\Veltrix"};
    app::FormModel form(session, dialogs, platform);
    auto control = [&](const char* name) -> ui::Control& { return *form.Controls().Find(name); };

    form.ShowPage(12);
    const auto programs = control("ListBox2").ItemCaptions();
    EXPECT_EQ(std::count(programs.begin(), programs.end(), "Wine 32"), 1) << programs.size();

    form.ShowPage(13);
    // The whole row is compared, so the command and the 32-bit mark in the place column must be
    // right as well as the name.
    const ui::ListItem wine_row{"Wine32", {"C:\\w32\\run.exe", "All Users (32-bit) - Run"}};
    const auto rows = control("ListView3").Items();
    EXPECT_NE(std::find(rows.begin(), rows.end(), wine_row), rows.end());
    control("BitBtn14").Click();
    control("Ledit16").SetText("Veltrix32");
    control("Ledit17").SetText("C:\\v32\\run.exe");
    // Index 10 has to be the 32-bit Run key for all users: the queries at the end find the value
    // with /reg:32 and not without it.
    control("ComboBox3").SetItemIndex(10);
    control("BitBtn5").Click();
    EXPECT_EQ(dialogs.messages.back().text, "Changes applied successfully.");

    // Wine shares App Paths between the views: its entry is one row, unmarked.
    form.ShowPage(16);
    const auto apps = control("ListView4").ItemCaptions();
    EXPECT_EQ(std::count(apps.begin(), apps.end(), "wine32.exe"), 1);
    EXPECT_EQ(std::count(apps.begin(), apps.end(), "wine32.exe (32-bit)"), 0);

    // The view is chosen here and not in the path, which is the plain Uninstall key. This entry is
    // written through the session, not a page.
    session.SetRootKey(Root::LocalMachine, RegView::Wow32);
    ASSERT_TRUE(session.OpenKey("\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Veltrix32", true));
    session.WriteString("DisplayName", "Veltrix 32");
    session.WriteString("UninstallString", "C:\\v32\\unins.exe");
    session.CloseKey();
  }

  const std::string listed = RunWine(prefix, std::string(kWine64) + " uninstaller --list");
  EXPECT_TRUE(Contains(listed, "FromWine32|||Wine 32\n")) << listed;
  EXPECT_TRUE(Contains(listed, "Veltrix32|||Veltrix 32\n")) << listed;
  const std::string query = std::string(kWine64) + " reg query '" + kCurrentVersion + "Run'";
  const std::string run32 = RunWine(prefix, query + " /reg:32");
  EXPECT_TRUE(Contains(run32, "    Veltrix32    REG_SZ    C:\\v32\\run.exe\n")) << run32;
  EXPECT_TRUE(Contains(run32, "    Wine32    REG_SZ    C:\\w32\\run.exe\n")) << run32;
  // The same query without /reg:32 reads the 64-bit view. A value written to both views would pass
  // the checks above and fail only here.
  EXPECT_FALSE(Contains(RunWine(prefix, query), "Veltrix32"));
  // The server should have ended before the TempDir that holds its prefix goes out of scope.
  RunWine(prefix, "wineserver -w");
}

}  // namespace
}  // namespace veltrix::testing
