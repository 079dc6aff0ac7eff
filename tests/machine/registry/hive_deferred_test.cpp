// Subtrees below the second level are indexed when first looked into: what
// a reader sees, and what a save writes, must be what indexing the whole file
// at once gives, whatever order the file lists its keys in.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "machine/hive/hive_file.h"
#include "machine/registry/machine_test_support.h"
#include "platform/registry/registry_types.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using machine::HiveFile;
using machine::HiveKey;

// Every key's path and values, depth first, looking into subtrees as a
// reader walking the tree would.
void Describe(HiveFile& hive, HiveKey& key, const std::string& path, std::string& out) {
  hive.Decode(key);
  out += path + "\n";
  for (const auto& v : key.values) {
    out += "  " + v.name + "=" + std::to_string(v.value.type) + ":";
    out.append(v.value.data.begin(), v.value.data.end());
    out += "\n";
  }
  for (const auto& k : hive.Subkeys(key)) Describe(hive, *k, path + "\\" + std::string(k->name), out);
}

std::string Describe(HiveFile& hive) {
  std::string out;
  Describe(hive, hive.Root(), "", out);
  return out;
}

// The first line where two texts differ, with its number; empty when equal.
std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return "";
  std::size_t at = 0;
  while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
  const std::size_t line_start = a.rfind('\n', at) == std::string::npos ? 0 : a.rfind('\n', at) + 1;
  auto line_of = [&](const std::string& s) { return s.substr(line_start, s.find('\n', line_start) - line_start); };
  return "line " + std::to_string(std::count(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(line_start), '\n') + 1) +
         ": \"" + line_of(a) + "\" against \"" + line_of(b) + "\"";
}

// A change to the first key below the root, at a fixed time.
void Change(HiveFile& hive) {
  HiveKey& key = *hive.Subkeys(hive.Root()).front();
  hive.SetValue(key, "n", {registry::ValueType::Dword, {7, 0, 0, 0}});
  key.modified = 133000000000000000;
}

TEST(HiveDeferred, SubtreesIndexedWhenFirstLookedIntoMatchTheWholeFileIndexedAtOnce) {
  struct Case {
    const char* what;
    std::string text;  // after the header
  };
  const std::string v = "\"v\"=dword:00000001\n";
  const Case cases[] = {
      {"Wine's order", "\n[S\\\\A\\\\x] 1\n" + v + "\n[S\\\\A\\\\y\\\\z] 1\n" + v + "\n[S\\\\B] 1\n" + v +
                           "\n[T\\\\C\\\\d] 1\n" + v},
      {"the top's own lines before its subtree and again after others",
       "\n[S\\\\A] 1\n\"a\"=dword:00000001\n\n[S\\\\A\\\\x] 1\n" + v + "\n[S\\\\B\\\\q] 1\n" + v +
           "\n[S\\\\A] 2\n\"a\"=dword:00000002\n"},
      {"a subtree met again after others, out of order",
       "\n[S\\\\A\\\\x] 1\n" + v + "\n[S\\\\B\\\\y] 1\n" + v + "\n[S\\\\A\\\\z] 1\n" + v + "\n[S\\\\A\\\\a] 1\n" + v},
      {"another letter case",
       "\n[S\\\\A\\\\x] 1\n" + v + "\n[s\\\\a\\\\y] 1\n" + v + "\n[S\\\\a\\\\w] 1\n" + v + "\n[S\\\\A\\\\X\\\\q] 1\n" + v},
      {"an empty component and characters beyond ASCII",
       "\n[S\\\\A\\\\x] 1\n" + v + "\n[S\\\\A\\\\\\\\y] 1\n" + v + "\n[S\\\\A\\\\\xC3\xA9] 1\n" + v +
           "\n[S\\\\A\\\\] 1\n\"top\"=dword:00000003\n"},
      {"the file ending inside a subtree without a line end", "\n[S\\\\A\\\\x] 1\n" + v + "\n[S\\\\A\\\\y] 1\n\"v\"=dword:00000002"},
      {"the file ending in a continued hex value", "\n[S\\\\A\\\\x] 1\n\"h\"=hex:01,\\\n  02,\\\n"},
      {"a subtree whose top comes first in another letter case",
       "\n[S\\\\a] 1\n" + v + "\n[S\\\\A\\\\x] 1\n" + v + "\n[S\\\\A\\\\y] 1\n" + v},
      {"the top named again by escapes that stand for backslashes, a subkey whose name starts with an escape",
       "\n[S\\\\A\\\\x] 1\n" + v + "\n[S\\\\A\\\\\\xe9t] 1\n" + v +
           "\n[S\\\\A\\\\\\x5c] 1\n\"top\"=dword:00000003\n" +
           "\n[S\\\\B\\\\y] 1\n" + v + "\n[S\\\\B\\\\\\134\\x5c] 1\n\"top\"=dword:00000004\n"},
  };
  TempDir dir;
  std::vector<std::pair<std::string, fs::path>> files;
  for (const Case& c : cases) {
    const fs::path file = dir.Path() / (std::to_string(files.size()) + ".reg");
    WriteFile(file, kMachineHiveHeader + c.text);
    files.emplace_back(c.what, file);
  }
  for (const char* hive : {"system.reg", "user.reg", "userdef.reg"}) files.emplace_back(hive, FixturePrefix() / hive);

  for (const auto& [what, file] : files) {
    SCOPED_TRACE(what);
    auto whole = HiveFile::Load(file, HiveFile::Indexing::Whole);
    auto deferred = HiveFile::Load(file);
    EXPECT_EQ(FirstDifference(Describe(*deferred), Describe(*whole)), "");

    // Saving indexes what nobody looked into: the same file as from the whole
    // index, unchanged and with a change to a key above the subtrees.
    EXPECT_EQ(FirstDifference(HiveFile::Load(file)->Serialize(), whole->Serialize()), "");
    auto changed = HiveFile::Load(file);
    Change(*changed);
    Change(*whole);
    EXPECT_EQ(FirstDifference(changed->Serialize(), whole->Serialize()), "");
  }
}

// Only a subtree's headers wait: every other line is checked as the file is
// read. A broken header there is reported, with its line, when the subtree
// is first looked into, and the hive is never saved, looked into or not.
TEST(HiveDeferred, ABrokenHeaderInASubtreeIsReportedWhenReachedAndTheHiveIsNeverSaved) {
  TempDir dir;
  const fs::path file = dir.Path() / "system.reg";
  const std::string text = std::string(kMachineHiveHeader) + "\n[S\\\\A\\\\x] 1\n\"v\"=dword:00000001\n" +
                           "\n[S\\\\A\\\\y 1\n"  // line 9
                           "\n[T] 1\n";
  WriteFile(file, text);
  EXPECT_THROW(HiveFile::Load(file, HiveFile::Indexing::Whole), registry::ERegistryException);
  const registry::RegValue one{registry::ValueType::Dword, {1, 0, 0, 0}};

  auto looked = HiveFile::Load(file);
  HiveKey* s = looked->FindChild(looked->Root(), "S");
  ASSERT_TRUE(s);
  HiveKey* a = looked->FindChild(*s, "A");
  ASSERT_TRUE(a);
  try {
    looked->Subkeys(*a);
    FAIL() << "indexed";
  } catch (const registry::ERegistryException& e) {
    EXPECT_NE(std::string(e.what()).find("line 9: key path without closing ']'"), std::string::npos) << e.what();
  }
  looked->SetValue(*looked->FindChild(looked->Root(), "T"), "n", one);
  EXPECT_THROW(looked->Save(), registry::ERegistryException);

  auto unlooked = HiveFile::Load(file);
  unlooked->SetValue(*unlooked->FindChild(unlooked->Root(), "T"), "n", one);
  EXPECT_THROW(unlooked->Save(), registry::ERegistryException);
  EXPECT_EQ(ReadFile(file), text);
}

}  // namespace
}  // namespace veltrix::testing
