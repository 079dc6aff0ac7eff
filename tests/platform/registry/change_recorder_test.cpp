/*
 * Runs registry edits against an in-memory backend and checks which changes the recorder reports.
 * Small step functions set up the starting state and then make the edits, all on one session, and
 * the recorder is attached only for the second part. What it hands back is compared as an ordered
 * list of net changes. A separate table checks how a root, path and view turn into the key where
 * the data is really stored.
 */
#include "platform/registry/change_recorder.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/registry/memory_backend.h"
#include "platform/registry/registry_session.h"

namespace veltrix::registry {
namespace {

using Kind = RegChange::Kind;
using Step = std::function<void(RegistrySession&)>;

// The number goes into the lowest of four little-endian bytes, so 5 becomes {5, 0, 0, 0} and a
// larger number cannot be expressed.
RegValue Dword(std::uint8_t n) { return RegValue{ValueType::Dword, {n, 0, 0, 0}}; }

// An empty `before` means the value did not exist and an empty `after` means it was deleted.
// `kind` keeps its default, so that default has to be the value kind.
RegChange Value(Root root, std::string key, std::string name, std::optional<RegValue> before,
                std::optional<RegValue> after) {
  RegChange c;
  c.root = root;
  c.key = std::move(key);
  c.name = std::move(name);
  c.before = std::move(before);
  c.after = std::move(after);
  return c;
}
// The two flags say whether the key existed before and after the recorded part, so false then true
// is a creation.
RegChange Key(Root root, std::string key, bool before, bool after) {
  RegChange c;
  c.kind = Kind::Key;
  c.root = root;
  c.key = std::move(key);
  c.key_before = before;
  c.key_after = after;
  return c;
}

// Writes `name` = n under HKCU\`path`, making the key.
Step Write(std::string path, std::string name, std::uint8_t n) {
  // Captures by copy, because the step runs long after the arguments of Write are gone.
  return [=](RegistrySession& reg) {
    reg.SetRootKey(Root::CurrentUser);
    // ASSERT_TRUE in a lambda leaves only the lambda. A failed open skips the write but the test
    // case goes on.
    ASSERT_TRUE(reg.OpenKey("\\" + path, true));
    reg.WriteInteger(name, n);
    reg.CloseKey();
  };
}
// Chains steps into one, in order and on the same session, so that a case can hold several edits
// where one step is expected.
Step Steps(std::vector<Step> steps) {
  return [=](RegistrySession& reg) {
    for (const auto& s : steps) s(reg);
  };
}

struct Case {
  const char* what;
  Step before;  // unrecorded
  Step change;  // recorded
  std::vector<RegChange> expected;
};

constexpr Root HKCU = Root::CurrentUser;
constexpr Root HKLM = Root::LocalMachine;

// Order counts in the expected lists. Created keys come parent first and before their values,
// while a deleted subtree comes deepest key first, with the values of a key ahead of the key
// itself.
TEST(ChangeRecorder, RecordsEachKindOfChangeAsItsNetEffect) {
  const Step none = [](RegistrySession&) {};
  const Step delete_run = [](RegistrySession& reg) {
    reg.SetRootKey(HKCU);
    EXPECT_TRUE(reg.DeleteKey("\\Software\\Run"));
  };
  // Rewriting under NOFILEMENU cancels the change to NoFileMenu, so names must match without
  // regard to case. In the delete-and-rewrite case the key exists at both ends and yields no key
  // change: "a" is 1 again and drops out, while "b" goes from 2 to 5.
  const std::vector<Case> cases = {
      {"value created", Write("Software\\P", "Other", 7), Write("Software\\P", "NoFileMenu", 1),
       {Value(HKCU, "Software\\P", "NoFileMenu", std::nullopt, Dword(1))}},
      {"value changed", Write("Software\\P", "NoFileMenu", 0), Write("Software\\P", "NoFileMenu", 1),
       {Value(HKCU, "Software\\P", "NoFileMenu", Dword(0), Dword(1))}},
      {"value deleted", Write("Software\\P", "NoFileMenu", 0),
       [](RegistrySession& reg) {
         // No root is set here. The `before` step ran on this same session and left it at HKCU.
         ASSERT_TRUE(reg.OpenKey("\\Software\\P", false));
         EXPECT_TRUE(reg.DeleteValue("NoFileMenu"));
         reg.CloseKey();
       },
       {Value(HKCU, "Software\\P", "NoFileMenu", Dword(0), std::nullopt)}},
      {"a value written as it was", Write("Software\\P", "NoFileMenu", 0), Write("Software\\P", "NoFileMenu", 0), {}},
      {"a value changed and changed back", Write("Software\\P", "NoFileMenu", 0),
       Steps({Write("Software\\P", "NoFileMenu", 1), Write("Software\\P", "NOFILEMENU", 0)}), {}},
      {"keys created with their missing parents", Write("Software\\P", "Other", 7), Write("Software\\P\\A\\B", "X", 1),
       {Key(HKCU, "Software\\P\\A", false, true), Key(HKCU, "Software\\P\\A\\B", false, true),
        Value(HKCU, "Software\\P\\A\\B", "X", std::nullopt, Dword(1))}},
      {"a key deleted with its subtree",
       Steps({Write("Software\\Run", "a", 1), Write("Software\\Run\\Sub", "b", 2), Write("Software\\Keep", "c", 3)}),
       delete_run,
       {Value(HKCU, "Software\\Run\\Sub", "b", Dword(2), std::nullopt), Key(HKCU, "Software\\Run\\Sub", true, false),
        Value(HKCU, "Software\\Run", "a", Dword(1), std::nullopt), Key(HKCU, "Software\\Run", true, false)}},
      {"a key deleted and written again: what differs, value by value",
       Steps({Write("Software\\Run", "a", 1), Write("Software\\Run", "b", 2), Write("Software\\Run", "c", 3)}),
       Steps({delete_run, Write("Software\\Run", "a", 1), Write("Software\\Run", "b", 5), Write("Software\\Run", "d", 4)}),
       {Value(HKCU, "Software\\Run", "b", Dword(2), Dword(5)), Value(HKCU, "Software\\Run", "c", Dword(3), std::nullopt),
        Value(HKCU, "Software\\Run", "d", std::nullopt, Dword(4))}},
      {"the classes as stored", none,
       [](RegistrySession& reg) {
         // Written through the classes root but expected under HKLM\Software\Classes, because
         // changes are recorded where they are stored and not where they were addressed.
         reg.SetRootKey(Root::ClassesRoot);
         ASSERT_TRUE(reg.OpenKey("\\.txt", true));
         reg.WriteInteger("Flag", 1);
         reg.CloseKey();
       },
       {Key(HKLM, "Software\\Classes\\.txt", false, true),
        Value(HKLM, "Software\\Classes\\.txt", "Flag", std::nullopt, Dword(1))}},
      {"the 32-bit view as stored", none,
       [](RegistrySession& reg) {
         // The program asks for Software\Vendor in the 32-bit view, and the expected key carries
         // the Wow6432Node part.
         reg.SetRootKey(HKLM, RegView::Wow32);
         ASSERT_TRUE(reg.OpenKey("\\Software\\Vendor", true));
         reg.WriteInteger("Flag", 1);
         reg.CloseKey();
       },
       {Key(HKLM, "Software\\Wow6432Node\\Vendor", false, true),
        Value(HKLM, "Software\\Wow6432Node\\Vendor", "Flag", std::nullopt, Dword(1))}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryBackend backend;
    // Needed before the session is used, since one of the cases opens a key in the 32-bit view.
    backend.AddWow32View();
    RegistrySession reg(backend);
    c.before(reg);
    ChangeRecorder recorder;
    {
      // Limits recording to the `change` step. The inner block ends the scope before the result is
      // taken.
      RecorderScope scope(reg, &recorder);
      c.change(reg);
    }
    EXPECT_EQ(recorder.Take(), c.expected);
  }
}

TEST(ChangeRecorder, StoredKeyPaths) {
  struct PathCase {
    Root root;
    const char* path;
    bool wow32;
    Root stored_root;
    const char* stored;
  };
  // Covers which paths the 32-bit view redirects: HKLM\Software and the classes are, HKCU\Software
  // and HKLM\System are not. A path that already names Wow6432Node must not get it a second time.
  const PathCase cases[] = {
      {HKCU, "Software\\A", false, HKCU, "Software\\A"},
      {HKCU, "Software\\A", true, HKCU, "Software\\A"},
      {HKCU, "Software\\Classes\\.txt", true, HKCU, "Software\\Classes\\Wow6432Node\\.txt"},
      {Root::ClassesRoot, "CLSID\\{X}", false, HKLM, "Software\\Classes\\CLSID\\{X}"},
      {Root::ClassesRoot, "CLSID\\{X}", true, HKLM, "Software\\Classes\\Wow6432Node\\CLSID\\{X}"},
      {HKLM, "Software\\Vendor", true, HKLM, "Software\\Wow6432Node\\Vendor"},
      {HKLM, "Software\\Wow6432Node\\Vendor", true, HKLM, "Software\\Wow6432Node\\Vendor"},
      {HKLM, "System\\CurrentControlSet", true, HKLM, "System\\CurrentControlSet"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const StoredKey key = StoredKeyPath(c.root, c.path, c.wow32);
    EXPECT_EQ(key.root, c.stored_root);
    EXPECT_EQ(key.path, c.stored);
  }
}

}  // namespace
}  // namespace veltrix::registry
