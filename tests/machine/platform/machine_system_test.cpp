/*
 * Feeds registry values to the system information and checks the version, names and fonts it
 * reports. The registry is an in-memory one that starts empty, so each value seen can be traced to
 * one the test put there, while the host name and fonts come from the computer running the test.
 */
#include "machine/machine_system.h"

#include <gtest/gtest.h>

#include "machine/platform/temp_machine.h"
#include "platform/registry/memory_backend.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {
namespace {

// Creates the key under LocalMachine if needed and stores the text in the registry's own encoding.
void PutSz(registry::MemoryBackend& reg, const char* key, const char* name, const char* text) {
  reg.Create(registry::Root::LocalMachine, key)
      ->SetValue(name, registry::RegValue{registry::ValueType::Sz, registry::EncodeRegString(text)});
}

TEST(MachineSystem, VersionIsWhatTheHivesRecord) {
  testing::TempMachine m;
  WinPaths paths(m.dir());
  registry::MemoryBackend reg;
  MachineSystem system(paths, reg);
  // The same object is asked again after the values are set, so this empty answer must not be
  // remembered.
  EXPECT_EQ(system.Version().major, 0u);  // nothing recorded, nothing made up

  const char* cv = "Software\\Microsoft\\Windows NT\\CurrentVersion";
  PutSz(reg, cv, "CurrentVersion", "5.1");
  PutSz(reg, cv, "CurrentBuildNumber", "2600");
  PutSz(reg, cv, "CSDVersion", "Service Pack 3");
  PutSz(reg, cv, "ProductName", "Microsoft Windows XP");
  PutSz(reg, "System\\CurrentControlSet\\Control\\ProductOptions", "ProductType", "WinNT");
  std::vector<std::uint8_t> suite = registry::EncodeRegString("Personal");
  // A list of strings ends with one more null after its last string, which is two bytes in UTF-16.
  suite.push_back(0);
  suite.push_back(0);
  reg.Create(registry::Root::LocalMachine, "System\\CurrentControlSet\\Control\\ProductOptions")
      ->SetValue("ProductSuite", registry::RegValue{registry::ValueType::MultiSz, suite});

  const platform::VersionInfo v = system.Version();
  EXPECT_EQ(v.major, 5u);
  // The text "5.1" is split at the dot into 5 and 1.
  EXPECT_EQ(v.minor, 1u);
  EXPECT_EQ(v.build, 2600u);
  EXPECT_EQ(v.platform_id, 2u);
  EXPECT_EQ(v.csd_version, "Service Pack 3");
  EXPECT_EQ(v.product_name, "Microsoft Windows XP");
  EXPECT_EQ(v.product_type, 1u);
  // The bit comes from the "Personal" entry in the ProductSuite list; "WinNT" above gives the
  // product type 1.
  EXPECT_EQ(v.suite_mask, 0x200u);

  EXPECT_EQ(system.WindowsDir(), "C:\\windows");
  EXPECT_EQ(system.SystemDir(), "C:\\windows\\system32");
  const std::uint32_t t = system.TickCount();
  // Two calls may fall into the same tick, so equal values are fine.
  EXPECT_GE(system.TickCount(), t);
  EXPECT_FALSE(system.ComputerName().empty());
}

TEST(MachineSystem, ComputerNameIsTheHostNameAsWindowsShowsIt) {
  // The name is cut at the first dot, put in upper case and limited to 15 characters:
  // "a-very-long-host-name-indeed" ends after "HOS".
  const std::pair<const char*, const char*> cases[] = {
      {"buildbox", "BUILDBOX"},
      {"host.example.org", "HOST"},
      {"a-very-long-host-name-indeed", "A-VERY-LONG-HOS"},
  };
  for (const auto& [host, name] : cases) EXPECT_EQ(ComputerNameFromHost(host), name);
}

TEST(MachineSystem, ScreenFontsAreSortedOnceEach) {
  testing::TempMachine m;
  WinPaths paths(m.dir());
  registry::MemoryBackend reg;
  auto fonts = MachineSystem(paths, reg).ScreenFonts();
  if (fonts.empty()) GTEST_SKIP() << "no fonts installed";
  // Strictly less for each pair of neighbours shows the order and rules out duplicates in one
  // check, using the registry's own way of comparing names.
  for (std::size_t i = 1; i < fonts.size(); ++i) EXPECT_LT(registry::CompareNames(fonts[i - 1], fonts[i]), 0);
}

}  // namespace
}  // namespace veltrix::machine
