/*
 * Checks how drive letters get their type, space and host-root mark from the links in a temporary
 * machine and from Wine's Drives key. The links decide whether a drive exists at all; the key only
 * refines the type of one that does. The registry is held in memory, so a test sets just the
 * values it needs.
 */
#include "machine/drives.h"

#include <gtest/gtest.h>

#include "machine/platform/temp_machine.h"
#include "platform/registry/memory_backend.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {
namespace {
namespace fs = std::filesystem;
using platform::DriveType;

TEST(Drives, TypesFromTheLinksAndWinesDriveKey) {
  testing::TempMachine m;
  for (const char* folder : {"cd", "net", "floppy", "plain", "hd"}) fs::create_directories(m.path() / folder);
  testing::WriteText(m.path() / "a-file", "x");
  m.Link('d', m.path() / "cd");
  m.Link('e', m.path() / "net");
  m.Link('f', m.path() / "floppy");
  m.Link('g', m.path() / "plain");
  m.Link('h', m.path() / "missing");  // dangling
  m.Link('i', m.path() / "a-file");
  m.Link('j', m.path() / "hd");

  registry::MemoryBackend reg;
  auto key = reg.Create(registry::Root::LocalMachine, "Software\\Wine\\Drives");
  // F: and FLOPPY are in capitals to show that case doesn't matter. The type given for g: is not a
  // known one, so that drive falls back to Fixed, as C does with no value at all.
  const std::pair<const char*, const char*> types[] = {
      {"d:", "cdrom"}, {"e:", "network"}, {"F:", "FLOPPY"}, {"j:", "hd"}, {"k:", "cdrom"}, {"g:", "something"}};
  for (const auto& [name, type] : types) {
    key->SetValue(name, registry::RegValue{registry::ValueType::Sz, registry::EncodeRegString(type)});
  }

  WinPaths paths(m.dir());
  Drives drives(paths, reg);
  const std::pair<char, DriveType> expected[] = {
      {'A', DriveType::NoRootDir}, {'C', DriveType::Fixed},     {'D', DriveType::CdRom},
      {'E', DriveType::Remote},    {'F', DriveType::Removable}, {'G', DriveType::Fixed},
      {'H', DriveType::NoRootDir}, {'I', DriveType::NoRootDir}, {'J', DriveType::Fixed},
      {'K', DriveType::NoRootDir},  // named in the key, but no link
  };
  for (const auto& [letter, type] : expected) EXPECT_EQ(drives.Type(letter), type) << letter;
  EXPECT_EQ(drives.Type('c'), DriveType::Fixed);

  auto space = drives.Space('C');
  ASSERT_TRUE(space.has_value());
  EXPECT_GT(space->total, 0u);
  EXPECT_LE(space->free, space->total);
  // A has no link and H has a dangling one; neither has space to report.
  EXPECT_FALSE(drives.Space('A').has_value());
  EXPECT_FALSE(drives.Space('H').has_value());
}

TEST(Drives, OnlyALinkToTheHostsRootIsTheHostRoot) {
  testing::TempMachine m;
  fs::create_directories(m.path() / "data");
  m.Link('d', m.path() / "data");
  m.Link('y', m.path() / "missing");
  m.Link('z', "/");
  // The parent of the root is the root itself, so this only matches if the target is resolved and
  // not compared as text.
  m.Link('r', "/../");  // the same folder written another way
  registry::MemoryBackend reg;
  WinPaths paths(m.dir());
  Drives drives(paths, reg);
  for (char letter : {'C', 'D', 'Y', 'A'}) EXPECT_FALSE(drives.IsHostRoot(letter)) << letter;
  for (char letter : {'Z', 'R'}) EXPECT_TRUE(drives.IsHostRoot(letter)) << letter;
}

}  // namespace
}  // namespace veltrix::machine
