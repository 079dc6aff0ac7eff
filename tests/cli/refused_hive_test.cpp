// A hive file with a fault in it: once a run has said the file is left as it
// is, nothing in that run writes it, and the run says once, at its end, that
// its changes there were not saved. A fault in a key nothing reads keeps its
// bytes and does not stop saving.
#include <gtest/gtest.h>

#include <random>

#include "cli/cli_child.h"

namespace veltrix::testing {
namespace {

constexpr const char* kApply = "show misc; set CheckBox16 on; command apply";
constexpr const char* kExplorerHeader = "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Policies\\\\Explorer]";
constexpr const char* kProductHeader = "[Software\\\\Tamsin Orlef\\\\Veltrix]";
constexpr const char* kLeftAlone = "(the file is left as it is)";

// A machine whose user.reg holds the policy keys, with or without the
// program's own key (without it, the run's start writes the file first).
std::string MadeUserHive(const fs::path& dir, bool with_product_key) {
  EXPECT_EQ(Cli(dir, "show misc; set CheckBox11 on; command apply").status, 0);
  std::string text = ReadWholeFile(dir / "user.reg");
  if (!with_product_key) {
    const auto begin = text.find(kProductHeader);
    const auto end = text.find("\n[", begin);
    if (begin != std::string::npos) text.erase(begin, end == std::string::npos ? std::string::npos : end + 1 - begin);
  }
  return text;
}

// Every file a line of the run's output says it left as it is.
std::vector<fs::path> FilesLeftAlone(const std::string& output) {
  std::vector<fs::path> files;
  for (std::size_t at = output.find(kLeftAlone); at != std::string::npos; at = output.find(kLeftAlone, at + 1)) {
    const auto start = output.rfind("Registry file ", at);
    const auto comma = output.find(", line ", start);
    if (start == std::string::npos || comma == std::string::npos || comma > at) continue;
    files.emplace_back(output.substr(start + 14, comma - start - 14));
  }
  return files;
}

TEST(RefusedHive, AMalformedValueThePageReadsLeavesTheFileAsItIs) {
  TempFolder tmp;
  const auto dir = tmp / "m";
  std::string text = MadeUserHive(dir, true);
  const auto header = text.find(kExplorerHeader);
  ASSERT_NE(header, std::string::npos);
  text.insert(text.find('\n', text.find('\n', header) + 1) + 1, "\"NoDrives\"=dword:zz\n");
  tmp.Write("m/user.reg", text);

  const Result r = Cli(dir, kApply);
  EXPECT_EQ(ReadWholeFile(dir / "user.reg"), text);
  EXPECT_NE(r.out.find("malformed dword (the file is left as it is)"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("Changes applied successfully."), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
}

TEST(RefusedHive, AMalformedValueNothingReadsKeepsItsBytesAndTheFileIsSaved) {
  TempFolder tmp;
  const auto dir = tmp / "m";
  std::string text = MadeUserHive(dir, true);
  const std::string fault = "\n[Software\\\\Unread] 1700000000\n#time=1d9c0e5a0b0c0d0\n\"x\"=dword:zz\n";
  tmp.Write("m/user.reg", text + fault);
  const Result r = Cli(dir, kApply);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Changes applied successfully."), std::string::npos) << r.out;
  EXPECT_NE(ReadWholeFile(dir / "user.reg").find(fault.substr(1)), std::string::npos);
  EXPECT_EQ(Readback(dir).Dword(Root::CurrentUser, "\\Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\System",
                                "DisableTaskMgr"),
            1);
}

// Byte flips, cut-off files and grammar tokens in user.reg: whatever a run
// reports as left as it is must be byte for byte what it was, a run that
// refused a file says so once at its end, and no run crashes.
TEST(RefusedHive, MutatedHivesAreNeverWrittenAfterTheyWereReported) {
  const std::vector<std::string> tokens = {"dword:", "hex:",  "hex(7):", "str(2):\"", "\"",  "\\",  "[",
                                           "]",      "=",     ",\\\n",   "\n[",       "@=",  "#time=", "\\x",
                                           "\x01",   "\xff",  "\n\n",    "#link\n",   "\n\"a\"=hex(6):"};
  std::mt19937 random(20261215);
  TempFolder tmp;
  const auto dir = tmp / "m";
  const std::string with_key = MadeUserHive(dir, true);
  const std::string without_key = MadeUserHive(dir, false);
  int reported = 0;
  for (int i = 0; i < 300; ++i) {
    std::string text = (i / 3) % 2 ? without_key : with_key;
    const auto at = std::uniform_int_distribution<std::size_t>(1, text.size() - 1)(random);
    switch (i % 3) {
      case 0: text[at] = static_cast<char>(text[at] ^ (1 << std::uniform_int_distribution<int>(0, 7)(random))); break;
      case 1: text.resize(at); break;
      default: text.insert(at, tokens[std::uniform_int_distribution<std::size_t>(0, tokens.size() - 1)(random)]);
    }
    tmp.Write("m/user.reg", text);
    const std::map<std::string, std::string> before = Hives(dir);
    const Result r = Cli(dir, kApply);
    SCOPED_TRACE("case " + std::to_string(i) + ": " + r.out + r.err);
    ASSERT_LT(r.status, 128);
    const auto left = FilesLeftAlone(r.out + r.err);
    for (const auto& file : left) {
      EXPECT_EQ(ReadWholeFile(file), before.at(file.filename().string())) << file;
    }
    EXPECT_LE(std::count(r.err.begin(), r.err.end(), '\n'), 1);
    if (!left.empty()) {
      ++reported;
      EXPECT_EQ(r.status, 1);
    }
  }
  EXPECT_GT(reported, 30) << "the mutations rarely reached what the run reads";
}

}  // namespace
}  // namespace veltrix::testing
