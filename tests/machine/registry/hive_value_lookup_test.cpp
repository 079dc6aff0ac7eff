// Looking up a key's values: a lookup starts near the last value found, and
// must find every value (in any letter case) whatever order they are asked for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine/hive/hive_file.h"
#include "machine/registry/machine_test_support.h"
#include "platform/registry/registry_text.h"

namespace veltrix::testing {
namespace {

using machine::HiveFile;

TEST(HiveValueLookup, EveryValueIsFoundInAnyOrderOfLookups) {
  TempDir dir;
  std::string text = std::string(kMachineHiveHeader) + "\n[K] 1\n";
  const std::vector<std::string> names = {"A", "Bb", "c", "T0Ext", "T0Desc", "T0Check", "T1Ext", "\xC3\x89t\xC3\xA9"};
  for (std::size_t i = 0; i < names.size(); ++i) text += "\"" + names[i] + "\"=dword:0000000" + std::to_string(i) + "\n";
  WriteFile(dir.Path() / "system.reg", text);
  auto hive = HiveFile::Load(dir.Path() / "system.reg");
  machine::HiveKey& key = *hive->Subkeys(hive->Root()).front();

  const std::vector<std::vector<std::string>> orders = {
      {"A", "Bb", "c", "T0Ext", "T0Desc", "T0Check", "T1Ext", "\xC3\x89t\xC3\xA9"},
      {"\xC3\x89t\xC3\xA9", "T1Ext", "T0Check", "T0Desc", "T0Ext", "c", "Bb", "A"},
      {"T0Ext", "T0Desc", "T0Ext", "T0Check", "T1Ext", "A", "t1ext", "a", "C", "\xC3\xA9T\xC3\x89", "bB"},
  };
  for (const auto& order : orders) {
    for (const auto& name : order) {
      SCOPED_TRACE(name);
      const machine::HiveValue* v = hive->FindValue(key, name);
      ASSERT_NE(v, nullptr);
      EXPECT_TRUE(registry::SameName(v->name, name));
    }
    EXPECT_EQ(hive->FindValue(key, "T2Ext"), nullptr);
    EXPECT_EQ(hive->FindValue(key, "Bbb"), nullptr);
  }
}

}  // namespace
}  // namespace veltrix::testing
