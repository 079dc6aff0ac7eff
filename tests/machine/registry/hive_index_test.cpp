// The tree a hive's key headers build: consecutive headers share leading
// components, and a path may be spelt with escapes, empty components, other
// letter cases or characters beyond ASCII.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/registry/machine_test_support.h"
#include "platform/machine/hive_file.h"

namespace veltrix::testing {
namespace {

using machine::HiveFile;
using machine::HiveKey;

void CollectPaths(const HiveKey& key, const std::string& path, std::vector<std::string>& out) {
  for (const auto& child : key.children) {
    const std::string p = path.empty() ? child->name : path + "\\" + child->name;
    out.push_back(p);
    CollectPaths(*child, p, out);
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
    std::string text = "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n";
    for (const auto& h : c.headers) text += "\n[" + h + "] 1\n#time=1\n\"v\"=dword:00000001\n";
    WriteFile(dir.Path() / "system.reg", text);
    auto hive = HiveFile::Load(dir.Path() / "system.reg");
    std::vector<std::string> keys;
    CollectPaths(hive->Root(), "", keys);
    EXPECT_EQ(keys, c.keys);
  }
}

}  // namespace
}  // namespace veltrix::testing
