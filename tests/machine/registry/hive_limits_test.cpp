// Hives beyond the usual: keys out of Wine's order, paths deeper and names
// longer than the registry allows.
#include <gtest/gtest.h>

#include <cstdio>

#include "machine/hive/hive_file.h"
#include "machine/registry/machine_test_support.h"
#include "platform/registry/registry_types.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using machine::HiveFile;
using machine::HiveKey;

std::string Names(HiveFile& hive, HiveKey& key) {
  std::string out;
  for (const auto& c : hive.Subkeys(key)) (out += c->name) += " ";
  return out;
}

TEST(HiveLimits, KeysOutOfOrderAreIndexedInOrderWithEveryPart) {
  TempDir dir;
  const fs::path file = dir.Path() / "system.reg";
  WriteFile(file, std::string(kMachineHiveHeader) +
                      "\n[C] 1\n\"c\"=dword:00000003\n"
                      "\n[A\\\\y] 1\n\"y\"=dword:00000002\n"
                      "\n[B] 1\n\"b\"=dword:00000002\n"
                      "\n[a] 1\n\"second\"=dword:00000001\n"
                      "\n[A\\\\x] 1\n\"x\"=dword:00000001\n"
                      "\n[A] 1\n\"third\"=dword:00000001\n");
  // One key, named as the file first spells it.
  auto hive = HiveFile::Load(file);
  EXPECT_EQ(Names(*hive, hive->Root()), "A B C ");
  HiveKey* a = hive->FindChild(hive->Root(), "A");
  ASSERT_TRUE(a);
  EXPECT_EQ(Names(*hive, *a), "x y ");
  EXPECT_TRUE(hive->FindValue(*a, "second"));
  EXPECT_TRUE(hive->FindValue(*a, "third"));

  // Saved, the keys come out in order and read back the same.
  hive->SetValue(*hive->FindChild(hive->Root(), "B"), "b", {registry::ValueType::Dword, {9, 0, 0, 0}});
  hive->Save();
  auto again = HiveFile::Load(file);
  HiveKey* a2 = again->FindChild(again->Root(), "A");
  ASSERT_TRUE(a2);
  EXPECT_EQ(Names(*again, again->Root()), "A B C ");
  EXPECT_EQ(Names(*again, *a2), "x y ");
  EXPECT_TRUE(again->FindValue(*a2, "second"));
  EXPECT_TRUE(again->FindValue(*a2, "third"));
  EXPECT_TRUE(again->FindValue(*again->Subkeys(*a2).back(), "y"));
}

// A key is named as the file first spells it, and a header that spells its
// path in another letter case is written with those names when the hive is
// saved: copied as it stood, it would name the key otherwise when read again.
TEST(HiveLimits, AKeySpelledInAnotherCaseKeepsItsFirstSpellingWhenSaved) {
  TempDir dir;
  const fs::path file = dir.Path() / "system.reg";
  const std::string kept = "\n[B] 1\n\"b\"=dword:00000002\n";
  WriteFile(file, std::string(kMachineHiveHeader) +
                      "\n[Soft\\\\Crypto\\\\Z] 1\n\"z\"=dword:00000001\n"
                      "\n[Soft\\\\CRYPTO\\\\A] 1\n\"a\"=dword:00000001\n"  // out of order from here
                      "\n[Soft\\\\CRYPTO\\\\B] 1\n\"b\"=dword:00000001\n"
                      "\n[soft\\\\crypto] 1\n\"c\"=dword:00000001\n" +
                      kept);
  auto hive = HiveFile::Load(file);
  HiveKey* soft = hive->FindChild(hive->Root(), "SOFT");
  ASSERT_TRUE(soft);
  EXPECT_EQ(Names(*hive, hive->Root()), "B Soft ");
  EXPECT_EQ(Names(*hive, *soft), "Crypto ");
  EXPECT_EQ(Names(*hive, *hive->Subkeys(*soft).front()), "A B Z ");

  hive->SetValue(*hive->FindChild(hive->Root(), "B"), "n", {registry::ValueType::Dword, {1, 0, 0, 0}});
  hive->Save();
  const std::string saved = ReadFile(file);
  EXPECT_NE(saved.find("[Soft\\\\Crypto] 1\n\"c\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("[Soft\\\\Crypto\\\\A] 1\n\"a\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("[Soft\\\\Crypto\\\\B] 1\n\"b\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("[Soft\\\\Crypto\\\\Z] 1\n\"z\""), std::string::npos) << saved;
  auto again = HiveFile::Load(file);
  EXPECT_EQ(Names(*again, again->Root()), "B Soft ");
  EXPECT_EQ(Names(*again, *again->Subkeys(again->Root()).back()), "Crypto ");

  // A hive whose headers all spell their keys alike comes back byte for byte.
  const std::string plain = std::string(kMachineHiveHeader) + "\n[A] 1\n\"a\"=dword:00000001\n" +
                            "\n[A\\\\b] 1\n\"b\"=dword:00000001\n" + kept;
  WriteFile(file, plain);
  EXPECT_EQ(HiveFile::Load(file)->Serialize(), plain);
}

std::string PathOfDepth(std::size_t depth) {
  std::string path = "k";
  for (std::size_t i = 1; i < depth; ++i) path += "\\\\k";
  return path;
}

TEST(HiveLimits, AFileNestedDeeperThanTheRegistryAllowsIsRefusedAndLeftAlone) {
  TempDir dir;
  const fs::path file = dir.Path() / "system.reg";
  WriteFile(file, std::string(kMachineHiveHeader) + "\n[" + PathOfDepth(512) + "] 1\n\"v\"=dword:00000001\n");
  EXPECT_NO_THROW(HiveFile::Load(file));
  const std::string deeper = std::string(kMachineHiveHeader) + "\n[" + PathOfDepth(513) + "] 1\n";
  WriteFile(file, deeper);
  try {
    HiveFile::Load(file);
    FAIL() << "loaded";
  } catch (const registry::ERegistryException& e) {
    EXPECT_NE(std::string(e.what()).find("line 6: the key is nested deeper than 512 levels"), std::string::npos)
        << e.what();
  }
  EXPECT_EQ(ReadFile(file), deeper);
}

TEST(HiveLimits, KeysBeyondTheRegistrysLimitsAreNotCreated) {
  TempDir dir;
  auto hive = HiveFile::CreateNew(dir.Path() / "system.reg", "REGISTRY\\Machine");
  EXPECT_NO_THROW(hive->AddChild(hive->Root(), std::string(255, 'n')));
  EXPECT_THROW(hive->AddChild(hive->Root(), std::string(256, 'n')), registry::ERegistryException);
  HiveKey* key = &hive->Root();
  for (int depth = 1; depth <= 512; ++depth) key = &hive->AddChild(*key, "k");
  EXPECT_THROW(hive->AddChild(*key, "k"), registry::ERegistryException);
}

// Keys come from a pool of blocks; a hive of several hundred thousand keys
// once needed more blocks than its block size could double for.
TEST(HiveLimits, HundredsOfThousandsOfKeysFit) {
  TempDir dir;
  auto hive = HiveFile::CreateNew(dir.Path() / "system.reg", "REGISTRY\\Machine");
  char name[16];
  for (int k = 0; k < 700000; ++k) {
    std::snprintf(name, sizeof name, "k%07d", k);
    hive->AddChild(hive->Root(), name);
  }
  EXPECT_EQ(hive->Subkeys(hive->Root()).size(), 700000u);
}

}  // namespace
}  // namespace veltrix::testing
