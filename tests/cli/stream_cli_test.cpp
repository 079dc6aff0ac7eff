// veltrix-cli driven through a pipe: statements from standard input run as
// their lines arrive, so a driver reads each answer before it goes on.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_child.h"
#include "script/json_lines.h"
#include "support/temp_folder.h"

namespace veltrix::testing {
namespace {

constexpr const char* kExplorer = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
constexpr const char* kSystem = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System";
constexpr const char* kFileMenuOff =
    R"({"event":"dump","controls":{"CheckBox11":{"kind":"checkbox","caption":"Hide File menu in Explorer","checked":false)";

TEST(StreamCli, EachLineRunsAsItArrivesAndABadStatementIsReportedAndSkipped) {
  TempFolder tmp;
  const auto dir = tmp / "m";
  CliPipe cli(dir);
  cli.Send("show misc");
  cli.Send("dump CheckBox11");
  EXPECT_EQ(cli.ReadLine().rfind(kFileMenuOff, 0), 0u);

  const struct {
    const char* line;
    const char* reason;
  } bad[] = {
      {"sett CheckBox11 on", "statement 3: unknown statement \"sett\""},
      {"set CheckBox99 on", "statement 4 (set): unknown control \"CheckBox99\""},
      {"set ListBox3 7", "statement 5 (set): index 7 is out of range for ListBox3 (0 items)"},
  };
  for (const auto& b : bad) {
    cli.Send(b.line);
    EXPECT_EQ(cli.ReadLine(), R"({"event":"error","text":)" + app::JsonString(b.reason) + "}") << b.line;
  }
  cli.Send("# a comment, then a blank line, count as no statement");
  cli.Send("");
  cli.Send("set CheckBox11 on");
  cli.Send("command apply");
  EXPECT_EQ(cli.ReadLine(), kSuccess);
  const Result r = cli.Close();
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  std::string reasons;
  for (const auto& b : bad) reasons += std::string("veltrix-cli: ") + b.reason + "\n";
  EXPECT_EQ(r.err, reasons);
  // The shutdown steps ran: the change was saved.
  EXPECT_EQ(Readback(dir).Dword(registry::Root::CurrentUser, kExplorer, "NoFileMenu"), 1);
}

// The window's case: a page is shown and read, something else changes the
// machine, then the page is applied. Both changes are to land.
TEST(StreamCli, AChangeMadeOutsideWhileAPageIsShownSurvivesItsApply) {
  TempFolder tmp;
  const auto dir = tmp / "m";
  CliPipe cli(dir);
  cli.Send("show misc");
  cli.Send("dump CheckBox11");
  ASSERT_EQ(cli.ReadLine().rfind(kFileMenuOff, 0), 0u);

  const Result other = Cli(dir, "show misc; set CheckBox16 on; command apply");
  ASSERT_EQ(other.status, 0) << other.err;
  ASSERT_EQ(Readback(dir).Dword(registry::Root::CurrentUser, kSystem, "DisableTaskMgr"), 1);

  cli.Send("set CheckBox11 on");
  cli.Send("command apply");
  // The other run wrote the box it left alone as 0: a change made outside,
  // which the notice before the message names.
  EXPECT_NE(cli.ReadLine().find(R"("event":"notice")"), std::string::npos);
  EXPECT_NE(cli.ReadLine().find("Changes applied successfully."), std::string::npos);
  const Result r = cli.Close();
  EXPECT_EQ(r.status, 0) << r.err;
  Readback back(dir);
  EXPECT_EQ(back.Dword(registry::Root::CurrentUser, kExplorer, "NoFileMenu"), 1);
  EXPECT_EQ(back.Dword(registry::Root::CurrentUser, kSystem, "DisableTaskMgr"), 1);
}

}  // namespace
}  // namespace veltrix::testing
