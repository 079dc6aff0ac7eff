// The tree a hive's key headers build: consecutive headers share leading
// components, and a path may be spelt with escapes, empty components, other
// letter cases or characters beyond ASCII.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/hive/hive_file.h"
#include "machine/registry/machine_test_support.h"

namespace veltrix::testing {
namespace {

using machine::HiveFile;
using machine::HiveKey;

void CollectPaths(HiveFile& hive, HiveKey& key, const std::string& path, std::vector<std::string>& out) {
  for (const auto& child : hive.Subkeys(key)) {
    const std::string p = path.empty() ? std::string(child->name) : path + "\\" + std::string(child->name);
    out.push_back(p);
    CollectPaths(hive, *child, p, out);
  }
}

TEST(HiveIndex, HeadersBuildTheTreeTheirPathsName) {
  struct Case {
    const char* what;
    std::vector<std::string> headers;  // as the file spells them
    std::vector<std::string> keys;     // every key, depth first
  };
  const Case cases[] = {
      {"a component that starts like the previous one",
       {R"(S\\A\\B)", R"(S\\A\\Bc)", R"(S\\A\\Bc\\D)", R"(S\\Ab)"},
       {"S", R"(S\A)", R"(S\A\B)", R"(S\A\Bc)", R"(S\A\Bc\D)", R"(S\Ab)"}},
      {"an empty component", {R"(S\\A)", R"(S\\A\\\\B)"}, {"S", R"(S\A)", R"(S\A\B)"}},
      {"an escape after shared components",
       {R"(S\\A\\B)", R"(S\\A\x42)", R"(S\\A\x42\\C)", R"(S\\AB\\D)"},
       {"S", R"(S\A)", R"(S\A\B)", R"(S\AB)", R"(S\AB\C)", R"(S\AB\D)"}},
      {"another letter case", {R"(S\\Ab\\x)", R"(s\\aB\\y)"}, {"S", R"(S\Ab)", R"(S\Ab\x)", R"(S\Ab\y)"}},
      {"characters beyond ASCII",
       {"S\\\\\xC3\xA9", "S\\\\\xC3\xA9\\\\x", "S\\\\\xC3\xA9t\xC3\xA9"},
       {"S", "S\\\xC3\xA9", "S\\\xC3\xA9\\x", "S\\\xC3\xA9t\xC3\xA9"}},
      {"a key listed twice in a row", {R"(S\\A)", R"(S\\A)", R"(S\\A\\B)"}, {"S", R"(S\A)", R"(S\A\B)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    std::string text = kMachineHiveHeader;
    for (const auto& h : c.headers) text += "\n[" + h + "] 1\n#time=1\n\"v\"=dword:00000001\n";
    WriteFile(dir.Path() / "system.reg", text);
    auto hive = HiveFile::Load(dir.Path() / "system.reg");
    std::vector<std::string> keys;
    CollectPaths(*hive, hive->Root(), "", keys);
    EXPECT_EQ(keys, c.keys);
  }
}

// The file is indexed a buffer at a time, and a header is compared with the
// one before it where that one was read. Here the first header after the
// buffer is refilled reads, at the place of the header before it, its own
// path: unless that header was kept, the new one seems to repeat it. The
// trap is laid for each buffer size a reader might plausibly use.
TEST(HiveIndex, AHeaderAfterTheBufferIsRefilledIsNotComparedWithWhatReplacedTheOneBefore) {
  for (std::size_t buffer = 4096; buffer <= (std::size_t{1} << 20); buffer *= 2) {
    SCOPED_TRACE(buffer);
    std::string text = "WINE REGISTRY Version 2\n[A\\\\Y] 1\n";
    const std::size_t path_at = text.find('[') + 1;
    // The line the buffer ends in starts just before its end; the next
    // header's path starts as far into the refilled buffer as `path_at`.
    const std::size_t last_line_at = buffer - 16;
    const std::size_t filler = last_line_at - text.size();
    text += "\"p\"=\"" + std::string(filler - 7, 'x') + "\"\n";
    text += "\"t\"=\"" + std::string(path_at - 1 - 7, 'x') + "\"\n";
    text += "[Q\\\\Z] 1\n";
    ASSERT_EQ(text.find("[Q"), last_line_at + path_at - 1);
    TempDir dir;
    WriteFile(dir.Path() / "system.reg", text);
    auto hive = HiveFile::Load(dir.Path() / "system.reg");
    std::vector<std::string> keys;
    CollectPaths(*hive, hive->Root(), "", keys);
    EXPECT_EQ(keys, (std::vector<std::string>{"A", R"(A\Y)", "Q", R"(Q\Z)"}));
  }
}

}  // namespace
}  // namespace veltrix::testing
