// The 32-bit view of a Wine prefix as Wine keeps it: a key's Wow6432Node
// holds that view's keys, link keys there lead to the keys both views share,
// and a 32-bit prefix or a machine without Wow6432Node has one view.
#include <gtest/gtest.h>

#include "machine/machine_dir.h"
#include "machine/machine_registry.h"
#include "machine/registry/machine_test_support.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;
using registry::RegistrySession;
using registry::RegView;
using registry::Root;

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The leading backslash belongs to the paths given to a session; SharedByViews below gets its
// paths without one.
constexpr const char* kCurrentVersion = "\\Software\\Microsoft\\Windows\\CurrentVersion";

// Works on a copy of the fixture, because the test makes keys and deletes one. Keys made through
// the 32-bit view are looked for in the saved hive text, which shows where they really landed.
TEST(MachineWow32, The64BitFixtureHasWinesViews) {
  TempDir dir;
  const fs::path prefix = dir.Path() / "prefix";
  CopyFixturePrefix(prefix);
  auto reg = machine::MachineRegistry::Open(prefix);
  ASSERT_TRUE(reg->HasWow32View());
  struct Case {
    Root root;
    const char* path;
    bool shared;
  };
  // True means both views reach the same key. App Paths and RunOnce have the same parent yet
  // differ, so the answer depends on the key itself and not only on the branch above it.
  const Case cases[] = {
      {Root::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths", true},  // a link key
      {Root::LocalMachine, "Software\\Microsoft\\Windows\\CurrentVersion\\RunOnce", false},
      {Root::LocalMachine, "System\\CurrentControlSet", true},  // no Wow6432Node above it
      {Root::ClassesRoot, "AppID", true},                       // a link key below Classes\Wow6432Node
      {Root::ClassesRoot, "CLSID", false},
      {Root::CurrentUser, "Software\\Wine", true},
  };
  for (const auto& c : cases) EXPECT_EQ(reg->SharedByViews(c.root, c.path), c.shared) << c.path;

  {
    // The session ends with this block, before the hive file is read and the registry object is
    // replaced.
    RegistrySession s(*reg);
    s.SetRootKey(Root::LocalMachine, RegView::Wow32);
    ASSERT_TRUE(s.OpenKey(std::string(kCurrentVersion) + "\\Uninstall\\Old", true));
    s.WriteString("DisplayName", "Old Program");
    ASSERT_TRUE(s.OpenKey(std::string(kCurrentVersion) + "\\App Paths\\old.exe", true));
    s.WriteString("", "C:\\old.exe");
    // Keys under this root are saved in system.reg below Software\Classes, which is where the last
    // check on the saved text looks.
    s.SetRootKey(Root::ClassesRoot, RegView::Wow32);
    ASSERT_TRUE(s.OpenKey("\\CLSID\\{0ld}", true));
    s.CloseKey();
  }
  const std::string saved = ReadFile(prefix / "system.reg");
  // The hive doubles each backslash and the C++ literal doubles it again, hence four for one. The
  // line break and bracket tie a match to the start of a key's line, so this prefix cannot match a
  // Wow6432Node key.
  const std::string current_version = "\n[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\";
  const std::string wow32_current_version = "\n[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\";
  EXPECT_TRUE(Contains(saved, wow32_current_version + "Uninstall\\\\Old]"));
  EXPECT_FALSE(Contains(saved, current_version + "Uninstall\\\\Old]"));
  EXPECT_TRUE(Contains(saved, current_version + "App Paths\\\\old.exe]"));
  EXPECT_TRUE(Contains(saved, "\n[Software\\\\Classes\\\\Wow6432Node\\\\CLSID\\\\{0ld}]"));

  // Deleting in the 32-bit view takes that view's key.
  reg = machine::MachineRegistry::Open(prefix);
  RegistrySession s(*reg);
  s.SetRootKey(Root::LocalMachine, RegView::Wow32);
  const std::string old = std::string(kCurrentVersion) + "\\Uninstall\\Old";
  EXPECT_EQ(registry::ReadRegString(s, old, "DisplayName"), "Old Program");
  EXPECT_TRUE(s.DeleteKey(old));
  // The pattern names no branch, so the key must be gone from both views.
  EXPECT_FALSE(Contains(ReadFile(prefix / "system.reg"), "Uninstall\\\\Old]"));
}

TEST(MachineWow32, A32BitPrefixAndTheFreshMachineHaveOneView) {
  TempDir dir;
  // A and B have the same key path except for Wow6432Node, so the value found tells which branch
  // was read.
  WriteFile(dir.Path() / "system.reg",
            "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win32\n\n"
            "[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run] 1\n\"A\"=\"a.exe\"\n\n"
            "[Software\\\\Wow6432Node\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Run] 1\n\"B\"=\"b.exe\"\n");
  auto reg = machine::MachineRegistry::Open(dir.Path());
  EXPECT_FALSE(reg->HasWow32View());
  RegistrySession s(*reg);
  s.SetRootKey(Root::LocalMachine, RegView::Wow32);
  const std::string run = std::string(kCurrentVersion) + "\\Run";
  // Even with the 32-bit view asked for, the path is not redirected: A is found, and B, which
  // exists only below Wow6432Node, reads as empty.
  EXPECT_EQ(registry::ReadRegString(s, run, "A"), "a.exe");
  EXPECT_EQ(registry::ReadRegString(s, run, "B"), "");
  EXPECT_FALSE(s.SeparateWow32Key(run));

  // The fresh machine is a Windows XP: no Wow6432Node, one view.
  const fs::path fresh = dir.Path() / "fresh";
  machine::PrepareMachine(fresh);
  EXPECT_FALSE(machine::MachineRegistry::Open(fresh)->HasWow32View());
}

}  // namespace
}  // namespace veltrix::testing
