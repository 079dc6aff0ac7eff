// The History page driven by veltrix-cli statements on a real prefix: an
// Apply's entry is listed, undone from the page and the history cleared.
#include <gtest/gtest.h>

#include <string>

#include "cli/cli_child.h"

namespace veltrix::testing {
namespace {

Result History(const fs::path& dir) { return RunChild({VELTRIX_CLI, "--machine", dir.string(), "--history"}); }

TEST(HistoryPageCli, ListsUndoesAndClearsThroughThePage) {
  TempFolder tmp;
  const fs::path dir = PrefixCopy(tmp);
  ASSERT_EQ(Cli(dir, "show misc; command apply").status, 0);  // the values the page lacked
  ASSERT_EQ(Cli(dir, "show misc; set CheckBox11 on; command apply").status, 0);

  Result r = Cli(dir, "show history; set HistoryList 0; dump ChangesList; click UndoBtn; dump HistoryList");
  ASSERT_EQ(r.status, 0) << r.err;
  // The newest entry's one change, then the undo said and listed first.
  EXPECT_NE(r.out.find(R"("caption":"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer","sub_items":["NoFileMenu","0 )" "\u2192" R"( 1"])"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(R"({"event":"message","kind":"information","text":"The entry was undone.","buttons":"ok","answer":"ok"})"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(R"("sub_items":["Miscellaneous","undo","complete, undoable"])"), std::string::npos) << r.out;

  r = History(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("id":3,)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("action":"undo")"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("name":"NoFileMenu","before":{"type":"REG_DWORD","data":1},"after":{"type":"REG_DWORD","data":0})"),
            std::string::npos)
      << r.out;

  r = Cli(dir, "show history; answer yes; click ClearHistoryBtn; dump HistoryList");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(R"("HistoryList":{"kind":"listview","rows":[])"), std::string::npos) << r.out;
  EXPECT_EQ(History(dir).out, "");
}

}  // namespace
}  // namespace veltrix::testing
