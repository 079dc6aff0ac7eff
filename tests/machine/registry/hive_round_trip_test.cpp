// Loading and saving the real Wine hives: untouched keys come back byte for
// byte, keys written anew come out as Wine writes them, and a change rewrites
// only the lines of the key it touches.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <sstream>
#include <vector>

#include "machine/hive/hive_file.h"
#include "machine/machine_registry.h"
#include "machine/registry/machine_test_support.h"
#include "platform/registry/registry_session.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using machine::HiveFile;
using machine::HiveKey;

constexpr const char* kHives[] = {"system.reg", "user.reg", "userdef.reg"};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

void ForEachKey(HiveFile& hive, HiveKey& key, const std::function<void(HiveKey&)>& f) {
  f(key);
  for (auto& child : hive.Subkeys(key)) ForEachKey(hive, *child, f);
}

ino_t InodeOf(const fs::path& p) {
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st.st_ino;
}

TEST(HiveRoundTrip, UnchangedHivesComeBackByteForByte) {
  for (const char* name : kHives) {
    const std::string original = ReadFile(FixturePrefix() / name);
    auto hive = HiveFile::Load(FixturePrefix() / name);
    EXPECT_EQ(hive->Serialize(), original) << name;
    // Reading every key changes nothing either.
    ForEachKey(*hive, hive->Root(), [&](HiveKey& k) { hive->Decode(k); });
    EXPECT_FALSE(hive->Dirty());
    EXPECT_EQ(hive->Serialize(), original) << name;
  }
}

TEST(HiveRoundTrip, EveryKeyWrittenAnewMatchesWhatWineWrote) {
  // Decoding each key and writing it from its decoded form must give Wine's
  // own bytes: paths, escapes, times, value types and hex line breaks.
  for (const char* name : kHives) {
    const std::string original = ReadFile(FixturePrefix() / name);
    auto hive = HiveFile::Load(FixturePrefix() / name);
    ForEachKey(*hive, hive->Root(), [&](HiveKey& k) {
      hive->Decode(k);
      k.changed = true;
    });
    const auto want = Lines(original);
    const auto got = Lines(hive->Serialize());
    ASSERT_EQ(got.size(), want.size()) << name;
    for (std::size_t i = 0; i < want.size(); ++i) ASSERT_EQ(got[i], want[i]) << name << " line " << i + 1;
  }
}

TEST(HiveRoundTrip, OneChangeRewritesOnlyItsKeysLines) {
  TempDir dir;
  CopyFixturePrefix(dir.Path());
  const std::string before = ReadFile(dir.Path() / "system.reg");
  const ino_t user_inode = InodeOf(dir.Path() / "user.reg");
  {
    auto reg = machine::MachineRegistry::Open(dir.Path());
    registry::RegistrySession session(*reg);
    session.SetRootKey(registry::Root::LocalMachine);
    ASSERT_TRUE(session.OpenKey("\\Software\\Microsoft\\Windows NT\\CurrentVersion", false));
    EXPECT_EQ(session.ReadString("CurrentBuildNumber"), "7601");
    session.WriteString("CSDVersion", "Service \"Pack\" 2");
    session.CloseKey();
  }
  const auto a = Lines(before);
  const auto b = Lines(ReadFile(dir.Path() / "system.reg"));
  ASSERT_EQ(a.size(), b.size());
  std::vector<std::size_t> changed;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) changed.push_back(i);
  }
  // The key's header (seconds), its #time and the one value line.
  ASSERT_EQ(changed.size(), 3u);
  EXPECT_TRUE(b[changed[0]].starts_with("[Software\\\\Microsoft\\\\Windows NT\\\\CurrentVersion] "));
  EXPECT_TRUE(b[changed[1]].starts_with("#time="));
  EXPECT_EQ(b[changed[2]], "\"CSDVersion\"=\"Service \\\"Pack\\\" 2\"");
  EXPECT_EQ(changed[1], changed[0] + 1);
  EXPECT_EQ(InodeOf(dir.Path() / "user.reg"), user_inode) << "an unchanged hive is not rewritten";
}

TEST(HiveRoundTrip, NewKeysTakeTheirSortedPlace) {
  TempDir dir;
  CopyFixturePrefix(dir.Path());
  {
    auto reg = machine::MachineRegistry::Open(dir.Path());
    registry::RegistrySession session(*reg);
    ASSERT_TRUE(session.OpenKey("\\Control Panel\\Bz", true));
    session.WriteInteger("n", 1);
    ASSERT_TRUE(session.OpenKey("\\Control Panel\\_under", true));
    session.WriteInteger("n", 2);
    session.CloseKey();
  }
  const auto lines = Lines(ReadFile(dir.Path() / "user.reg"));
  std::vector<std::string> headers;
  for (const auto& l : lines) {
    if (l.starts_with("[Control Panel\\\\")) headers.push_back(l.substr(0, l.find(']') + 1));
  }
  // Wine sorts with names folded to lower case, so '_' comes before letters.
  auto pos = [&](const std::string& h) { return std::find(headers.begin(), headers.end(), h) - headers.begin(); };
  EXPECT_LT(pos("[Control Panel\\\\_under]"), pos("[Control Panel\\\\Accessibility\\\\AudioDescription]"));
  EXPECT_LT(pos("[Control Panel\\\\Accessibility\\\\ShowSounds]"), pos("[Control Panel\\\\Bz]"));
  EXPECT_LT(pos("[Control Panel\\\\Bz]"), pos("[Control Panel\\\\Colors]"));
}

TEST(HiveRoundTrip, AKeyListedTwiceKeepsBothParts) {
  TempDir dir;
  const fs::path file = dir.Path() / "system.reg";
  WriteFile(file,
            std::string(kMachineHiveHeader) +
            "\n[A] 1\n#time=1\n\"first\"=dword:00000001\n"
            "\n[B] 1\n#time=1\n\"b\"=dword:00000002\n"
            "\n[A] 1\n#time=1\n\"second\"=dword:00000003\n");
  auto hive = HiveFile::Load(file);
  HiveKey* b = hive->FindChild(hive->Root(), "B");
  ASSERT_TRUE(b);
  hive->SetValue(*b, "b", {registry::ValueType::Dword, {9, 0, 0, 0}});
  hive->Save();
  auto again = HiveFile::Load(file);
  HiveKey* a = again->FindChild(again->Root(), "A");
  ASSERT_TRUE(a);
  EXPECT_TRUE(again->FindValue(*a, "first"));
  EXPECT_TRUE(again->FindValue(*a, "second"));
  HiveKey* b2 = again->FindChild(again->Root(), "B");
  ASSERT_TRUE(b2);
  EXPECT_EQ(again->FindValue(*b2, "b")->value.data[0], 9);
}

// The file's last line lacks its line end, or continues a value onto a line
// that never comes: lines written after it (a key out of order moved ahead
// of others, a key added) must not run on from it.
TEST(HiveRoundTrip, KeysWrittenAfterTheFilesLastLineStayKeys) {
  const std::string head = kMachineHiveHeader;
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> keys;  // after adding "Z"
  };
  const Case cases[] = {
      {"last line without its end, key out of order", head + "[B] 1\n\"b\"=\"1\"\n[A] 1\n\"a\"=\"2\"",
       {"A", "B", "Z"}},
      {"value continued at the end, key out of order", head + "\n[B] 1\n\"b\"=\"1\"\n\n[A] 1\n\"a\"=\"2\"\\tail\\",
       {"A", "B", "Z"}},
      {"value continued at the end, key added", head + "\n[A] 1\n\"a\"=\"2\"\\tail\\", {"A", "Z"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const fs::path file = dir.Path() / "system.reg";
    WriteFile(file, c.text);
    auto hive = HiveFile::Load(file);
    hive->SetValue(hive->AddChild(hive->Root(), "Z"), "n", {registry::ValueType::Dword, {7, 0, 0, 0}});
    hive->Save();
    auto again = HiveFile::Load(file);
    std::vector<std::string> keys;
    for (const auto& k : again->Subkeys(again->Root())) keys.emplace_back(k->name);
    EXPECT_EQ(keys, c.keys) << ReadFile(file);
    HiveKey* a = again->FindChild(again->Root(), "A");
    ASSERT_TRUE(a);
    const auto* value = again->FindValue(*a, "a");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->value.data, (std::vector<std::uint8_t>{'2', 0, 0, 0}));
  }
}

}  // namespace
}  // namespace veltrix::testing
