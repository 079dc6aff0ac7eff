/*
 * Records registry changes made in memory, undoes them through UndoEntry and checks what comes
 * back. Machine joins a registry backend, a session that writes to it and a history store on
 * in-memory files; Write goes through the session, while Read and Now look at the backend
 * directly. Apply runs a body of writes as one recorded step and returns the entry's id, which
 * UndoEntry needs. Writes outside Apply make no entry, so they can play the part of another
 * program. Two tests put an entry into the store with Begin instead, to get one that is not
 * undoable or never completed.
 */
#include "history/undo.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "history/recorded_step.h"
#include "platform/registry/memory_backend.h"
#include "platform/registry/registry_session.h"
#include "support/memory_files.h"

namespace veltrix::history {
namespace {

using registry::RegView;
using registry::Root;
using Status = UndoResult::Status;

constexpr const char* kPath = "C:\\users\\me\\AppData\\Roaming\\History.dat";

// Every key and value of the roots an entry can name, for exact comparison.
using Snapshot = std::map<std::string, std::string>;

// Recurses from path and adds one line for each key and one for each value. A key that cannot be
// opened adds nothing, so a key that is gone differs from one that is merely empty.
void Walk(registry::MemoryBackend& backend, Root root, const std::string& path, Snapshot& out) {
  auto key = backend.Open(root, path, registry::Access::Read);
  if (!key) return;
  const std::string at = std::string(registry::RootName(root)) + "\\" + path;
  out[at] = "key";
  for (const auto& name : key->ValueNames()) {
    const auto value = key->QueryValue(name);
    // The type goes in front of the raw bytes, so a value that comes back with the right data but
    // the wrong type still breaks the comparison.
    out[at + "|" + name] = std::to_string(value->type) + ":" + std::string(value->data.begin(), value->data.end());
  }
  // At the root the path is empty, and joining with a backslash there would give a subkey path
  // that starts with one.
  for (const auto& sub : key->SubKeyNames()) Walk(backend, root, path.empty() ? sub : path + "\\" + sub, out);
}

registry::RegValue Dword(std::uint8_t n) { return {registry::ValueType::Dword, {n, 0, 0, 0}}; }

// A registry in memory with a 32-bit view, and its history.
struct Machine {
  Machine() { backend.AddWow32View(); }

  // The order of these members matters: the session refers to the backend and the store to the
  // files, so both must be constructed first and destroyed last.
  registry::MemoryBackend backend;
  registry::RegistrySession reg{backend};
  testing::MemoryFiles files;
  HistoryStore store{files, kPath};

  Snapshot Now() {
    Snapshot s;
    Walk(backend, Root::CurrentUser, "", s);
    Walk(backend, Root::LocalMachine, "", s);
    return s;
  }
  // An Apply of the "misc" page that runs `body`; its entry's id.
  std::uint64_t Apply(const std::function<void()>& body) {
    Entry entry;
    entry.page = "misc";
    entry.action = "apply";
    // The session's changes during body end up in the entry, with page and action as set above.
    const StepResult step = RunRecordedStep(reg, &store, entry, body);
    // These checks cannot be ASSERTs, since those return without a value. A failed step therefore
    // goes on and hands back 0, an id UndoEntry refuses.
    EXPECT_EQ(step.error, "");
    EXPECT_TRUE(step.entry);
    return step.entry.value_or(0);
  }
  void Write(Root root, const std::string& key, const std::string& name, std::uint8_t n,
             RegView view = RegView::Native) {
    // The view is set on every call, so a write to the 32-bit view does not carry over to the next
    // one. Missing keys on the path are created by OpenKey's true.
    reg.SetRootKey(root, view);
    reg.OpenKey("\\" + key, true);
    reg.WriteValue(name, Dword(n));
    reg.CloseKey();
  }
  // The first byte of a value under HKEY_CURRENT_USER; -1 when it is missing.
  int Read(const std::string& key, const std::string& name) {
    auto k = backend.Open(Root::CurrentUser, key, registry::Access::Read);
    const auto value = k ? k->QueryValue(name) : std::nullopt;
    // A byte is 0 to 255, so -1 cannot be mistaken for data. Values written by Write hold their
    // number in this first byte.
    return value ? value->data.at(0) : -1;
  }
  // Tree is three keys deep with a value at each level, one of them the unnamed default, so that
  // deleting it takes more than one key and value with it. No case touches Kept; it shows that an
  // undo leaves its neighbours alone.
  void Seed() {
    Write(Root::CurrentUser, "Software\\T", "Kept", 7);
    Write(Root::CurrentUser, "Software\\T", "Old", 1);
    Write(Root::CurrentUser, "Software\\T\\Tree", "Top", 2);
    Write(Root::CurrentUser, "Software\\T\\Tree\\Leaf", "", 3);
    Write(Root::CurrentUser, "Software\\T\\Tree\\Leaf\\Empty", "Deep", 4);
  }
};

// Each kind of change comes back exactly, and the undo, an entry itself,
// takes the registry back to what the change made.
TEST(Undo, EachKindOfChangeComesBackAndTheUndoUndoes) {
  const struct {
    const char* kind;
    std::function<void(Machine&)> change;
  } cases[] = {
      {"value created", [](Machine& t) { t.Write(Root::CurrentUser, "Software\\T", "New", 5); }},
      {"value changed", [](Machine& t) { t.Write(Root::CurrentUser, "Software\\T", "Old", 9); }},
      {"value deleted",
       [](Machine& t) {
         t.reg.SetRootKey(Root::CurrentUser);
         t.reg.OpenKey("\\Software\\T", false);
         t.reg.DeleteValue("Old");
       }},
      {"keys created", [](Machine& t) { t.Write(Root::CurrentUser, "Software\\T\\A\\B\\C", "V", 1); }},
      {"subtree deleted",
       [](Machine& t) {
         // A single call removes Tree, Leaf and Empty with their three values, and the undo has to
         // rebuild them all.
         t.reg.SetRootKey(Root::CurrentUser);
         t.reg.DeleteKey("\\Software\\T\\Tree");
       }},
      {"several in one key, then the key deleted",
       [](Machine& t) {
         // The same key is changed, deleted and made again within one entry. The undo must end
         // with Top at 2 and Leaf and Empty restored, and with neither Made nor Again left behind.
         t.Write(Root::CurrentUser, "Software\\T\\Tree", "Top", 8);
         t.Write(Root::CurrentUser, "Software\\T\\Tree\\Made", "M", 1);
         t.reg.DeleteKey("\\Software\\T\\Tree");
         t.Write(Root::CurrentUser, "Software\\T\\Tree\\Again", "A", 1);
       }},
      {"32-bit view",
       [](Machine& t) {
         // The same key and name get 1 in one view and 2 in the other, so an undo that mixed up
         // the views would not get back to the first snapshot.
         t.Write(Root::LocalMachine, "Software\\W", "V", 1, RegView::Wow32);
         t.Write(Root::LocalMachine, "Software\\W", "V", 2, RegView::Native);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    Machine t;
    t.Seed();
    const Snapshot before = t.Now();
    const std::uint64_t id = t.Apply([&] { c.change(t); });
    const Snapshot changed = t.Now();
    // Guards against a case that changes nothing, for which the comparisons below would hold
    // without any undo.
    ASSERT_NE(changed, before);

    const UndoResult undo = UndoEntry(t.reg, t.store, id, false);
    EXPECT_EQ(undo.status, Status::Done);
    EXPECT_TRUE(undo.left.empty());
    EXPECT_EQ(undo.error, "");
    EXPECT_FALSE(undo.was_incomplete);
    EXPECT_EQ(t.Now(), before);
    // Stops here when no entry was made, since undo.entry is dereferenced below.
    ASSERT_TRUE(undo.entry);
    const Entry made = t.store.Entries().back();
    EXPECT_EQ(made.id, *undo.entry);
    EXPECT_EQ(made.action, "undo");
    EXPECT_EQ(made.page, "misc");
    EXPECT_TRUE(made.complete);

    // The undo's own entry is undone in turn, which must bring back the state after the change,
    // not the one before it.
    EXPECT_EQ(UndoEntry(t.reg, t.store, *undo.entry, false).status, Status::Done);
    EXPECT_EQ(t.Now(), changed);
  }
}


// Three values the entry set to 1: one changed since (a conflict), one
// already back at 0 (no conflict), one as the entry left it.
TEST(Undo, AValueChangedSinceIsLeftUnlessOverwriteIsAsked) {
  for (const bool overwrite : {false, true}) {
    SCOPED_TRACE(overwrite);
    Machine t;
    const char* const names[] = {"Changed", "Back", "Same"};
    // These starting values are written outside Apply, so the entry records 0 as before and 1 as
    // after for each name.
    for (const char* name : names) t.Write(Root::CurrentUser, "Software\\T", name, 0);
    const std::uint64_t id = t.Apply([&] {
      for (const char* name : names) t.Write(Root::CurrentUser, "Software\\T", name, 1);
    });
    t.Write(Root::CurrentUser, "Software\\T", "Changed", 5);
    t.Write(Root::CurrentUser, "Software\\T", "Back", 0);

    // A value is in conflict when it now holds neither what the entry left nor what was there
    // before. Changed is 5, neither 1 nor 0; Back is 0 and Same is 1, so both pass.
    const auto conflicts = UndoConflicts(t.reg, t.store.Entries().back());
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts[0].name, "Changed");

    const UndoResult undo = UndoEntry(t.reg, t.store, id, overwrite);
    EXPECT_EQ(undo.status, overwrite ? Status::Done : Status::Partial);
    // Without overwrite the result lists exactly the conflicts found beforehand, and the other
    // values are still restored. With it, the 5 is replaced by 0 and nothing is left.
    EXPECT_EQ(undo.left, overwrite ? std::vector<registry::RegChange>{} : conflicts);
    EXPECT_EQ(t.Read("Software\\T", "Changed"), overwrite ? 0 : 5);
    EXPECT_EQ(t.Read("Software\\T", "Back"), 0);
    EXPECT_EQ(t.Read("Software\\T", "Same"), 0);
  }
}

// A key the entry made stays when another program put a value in it since;
// the entry's own value goes.
TEST(Undo, AKeyTheEntryMadeStaysWhileItHoldsSomethingElse) {
  Machine t;
  // The entry makes Made and Sub on the way to its value. The undo removes Sub once Mine is gone,
  // but Made now holds Theirs. A key kept for that reason still counts as Done, not Partial.
  const std::uint64_t id = t.Apply([&] { t.Write(Root::CurrentUser, "Software\\Made\\Sub", "Mine", 1); });
  t.Write(Root::CurrentUser, "Software\\Made", "Theirs", 2);
  const UndoResult undo = UndoEntry(t.reg, t.store, id, false);
  EXPECT_EQ(undo.status, Status::Done);
  EXPECT_EQ(t.Read("Software\\Made", "Theirs"), 2);
  EXPECT_FALSE(t.backend.Open(Root::CurrentUser, "Software\\Made\\Sub", registry::Access::Read));
}

TEST(Undo, AnUnknownOrNotUndoableEntryIsRefusedAndNothingChanges) {
  Machine t;
  Entry removal;
  removal.page = "cleanup";
  removal.action = "clean";
  removal.undoable = false;
  registry::RegChange gone;
  gone.key = "Software\\T";
  gone.name = "V";
  gone.before = Dword(1);
  removal.changes.push_back(gone);
  const auto id = t.store.Begin(removal);
  ASSERT_TRUE(id);
  // Asks for the refused entry itself, an id not given out yet, and 0. Overwrite is true, so the
  // refusal cannot come from a conflict.
  for (const std::uint64_t asked : {*id, *id + 1, std::uint64_t{0}}) {
    const UndoResult undo = UndoEntry(t.reg, t.store, asked, true);
    EXPECT_EQ(undo.status, Status::NotUndoable) << asked;
    EXPECT_FALSE(undo.entry);
  }
  // V was never written here, and an undo would have set it to 1; -1 shows that nothing was. The
  // store still holds just the one entry, so a refusal is not recorded either.
  EXPECT_EQ(t.Read("Software\\T", "V"), -1);
  EXPECT_EQ(t.store.Entries().size(), 1u);
}

// An entry written but never marked complete (a kill before its changes
// landed, or after only some did): what it recorded is restored, and a value
// that never changed is no conflict.
TEST(Undo, AnIncompleteEntryRestoresWhatItRecorded) {
  Machine t;
  t.Write(Root::CurrentUser, "Software\\T", "Landed", 0);
  t.Write(Root::CurrentUser, "Software\\T", "NotLanded", 0);
  Entry entry;
  entry.page = "misc";
  entry.action = "apply";
  for (const char* name : {"Landed", "NotLanded"}) {
    registry::RegChange c;
    c.key = "Software\\T";
    c.name = name;
    c.before = Dword(0);
    c.after = Dword(1);
    entry.changes.push_back(c);
  }
  // Begin alone stores the entry without marking it complete, which is the state an interrupted
  // step leaves.
  const auto id = t.store.Begin(entry);
  ASSERT_TRUE(id);
  // Just one of the two recorded changes lands. NotLanded still holds 0, its before value, so it
  // needs no restoring and the undo ends as Done.
  t.Write(Root::CurrentUser, "Software\\T", "Landed", 1);

  const UndoResult undo = UndoEntry(t.reg, t.store, *id, false);
  EXPECT_EQ(undo.status, Status::Done);
  EXPECT_TRUE(undo.was_incomplete);
  EXPECT_EQ(t.Read("Software\\T", "Landed"), 0);
  EXPECT_EQ(t.Read("Software\\T", "NotLanded"), 0);
}

TEST(Undo, ARefusedWriteIsReportedWithItsText) {
  Machine t;
  t.Write(Root::CurrentUser, "Software\\T", "V", 0);
  const std::uint64_t id = t.Apply([&] { t.Write(Root::CurrentUser, "Software\\T", "V", 1); });
  // The refusal starts after Apply, so the change to 1 succeeds and the undo's write of 0 is the
  // one that fails. The value therefore stays at 1.
  t.backend.RefuseWrites(Root::CurrentUser, "Software\\T");
  const UndoResult undo = UndoEntry(t.reg, t.store, id, false);
  EXPECT_EQ(undo.error, "Failed to set data for 'V'");
  EXPECT_EQ(t.Read("Software\\T", "V"), 1);
}

}  // namespace
}  // namespace veltrix::history
