// veltrix-cli --history: the change history of a real prefix, as JSON lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "cli/cli_child.h"
#include "support/temp_folder.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;

// Passes no -e script, because --history refuses to run beside one.
Result History(const fs::path& dir) { return RunChild({VELTRIX_CLI, "--machine", dir.string(), "--history"}); }

// Splits at each newline and drops the newline itself. Output that ends in a newline gives no
// empty last element: "a\nb\n" yields "a" and "b", since the loop stops once start reaches the
// size.
std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  for (std::size_t start = 0, end; start < out.size(); start = end + 1) {
    end = out.find('\n', start);
    lines.push_back(out.substr(start, end - start));
  }
  return lines;
}

// Searches the whole drive_c tree by file name, so the tests don't depend on the folder the
// program picks. An empty path means there is no such file, and callers must check for it before
// reading.
fs::path HistoryFile(const fs::path& dir) {
  for (const auto& e : fs::recursive_directory_iterator(dir / "drive_c")) {
    if (e.path().filename() == "History.dat") return e.path();
  }
  return {};
}

TEST(HistoryCli, PrintsOneLinePerApplyOldestFirst) {
  TempFolder tmp;
  const fs::path dir = PrefixCopy(tmp);
  Result r = History(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");

  // This first apply is entry 1: it stores what the page writes even with no box touched. That
  // leaves nothing for the second one to change, so it adds no entry and the third apply gets id
  // 2.
  ASSERT_EQ(Cli(dir, "show misc; command apply").status, 0);
  ASSERT_EQ(Cli(dir, "show misc; command apply").status, 0);  // changes nothing
  ASSERT_EQ(Cli(dir, "show misc; set CheckBox11 on; set SpinEdit1 500; command apply").status, 0);
  r = History(dir);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  const auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 2u) << r.out;
  EXPECT_TRUE(lines[0].starts_with(R"({"id":1,"time":")")) << lines[0];
  const std::string time_pattern = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)";
  // regex_match must cover the whole line, so an extra or reordered field fails here. Only the
  // content of the changes array is left open, and the loop below looks into it.
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(R"(\{"id":2,"time":")" + time_pattern +
                                                    R"(","page":"misc","action":"apply","complete":true,"undoable":true,"changes":\[.*\]\})")))
      << lines[1];
  for (const char* change :
       {R"({"kind":"value","root":"HKEY_CURRENT_USER","key":"Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer","name":"NoFileMenu","before":{"type":"REG_DWORD","data":0},"after":{"type":"REG_DWORD","data":1}})",
        R"({"kind":"value","root":"HKEY_CURRENT_USER","key":"Control Panel\\Desktop","name":"MenuShowDelay","before":{"type":"REG_SZ","data":"400"},"after":{"type":"REG_SZ","data":"500"}})"})
    EXPECT_NE(lines[1].find(change), std::string::npos) << change << "\n" << lines[1];
}

TEST(HistoryCli, ADamagedFileIsSaidOnceAndSetAside) {
  TempFolder tmp;
  const fs::path dir = PrefixCopy(tmp);
  ASSERT_EQ(Cli(dir, "show misc; set CheckBox11 on; command apply").status, 0);
  const fs::path file = HistoryFile(dir);
  ASSERT_FALSE(file.empty());
  std::string bytes = ReadWholeFile(file);
  ASSERT_GT(bytes.size(), 40u);
  bytes[40] = static_cast<char>(bytes[40] ^ 0x10);  // inside the first entry: its checksum fails
  // The stream is a temporary, closed at the end of this statement, so the damaged bytes are in
  // the file before the next run opens it.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

  Result r = History(dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("History.dat\" was damaged; it was set aside as \""), std::string::npos) << r.err;
  EXPECT_TRUE(fs::exists(file.parent_path() / "History-damaged-1.dat"));
  // The damaged file has been moved away by now, so a second run has nothing to report.
  r = History(dir);
  EXPECT_EQ(r.err, "");
}

TEST(HistoryCli, RunsNoScript) {
  TempFolder tmp;
  const Result r = RunChild({VELTRIX_CLI, "--machine", (tmp / "m").string(), "--history", "-e", "show misc"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "veltrix-cli: --history runs no script (see --help)\n");
  // The refusal comes before the machine folder is made, so a wrong command line leaves nothing
  // behind.
  EXPECT_FALSE(fs::exists(tmp / "m"));
}

}  // namespace
}  // namespace veltrix::testing
