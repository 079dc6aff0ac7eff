// veltrix-cli --undo on a real prefix: an entry made there in the classes,
// the 32-bit view and the user's hive comes back, and the exit status says
// what was left.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/final_save.h"
#include "app/history_place.h"
#include "cli/cli_child.h"
#include "history/history_store.h"
#include "history/recorded_step.h"
#include "open/open_machine.h"
#include "support/memory_files.h"

namespace veltrix::testing {
namespace {

using registry::RegistrySession;
using registry::RegView;

// Records a registry change as a history entry, has the CLI undo it in a child process and reads
// the hives back. Step makes the change in this process, saves it and returns the id that Undo
// passes on, so the two meet only in the prefix folder. Each test works on its own prefix copy,
// and its first entry has id 1, which the expected messages spell out. Readback objects are opened
// after the child has ended, so that they see what it saved.
constexpr const char* kDesktop = "\\Control Panel\\Desktop";

// The first extra argument lands right behind --undo and is read as the entry number; the rest are
// further options, as in {"1", "--force"}.
Result Undo(const fs::path& dir, std::vector<std::string> extra = {}) {
  std::vector<std::string> argv = {VELTRIX_CLI, "--machine", dir.string(), "--undo"};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return RunChild(argv);
}

// Runs `body` on the machine as one recorded step of the "misc" page; its
// entry's id. With `complete` false the entry is left as a kill between the
// save and the mark leaves it.
std::uint64_t Step(const fs::path& dir, const std::function<void(RegistrySession&)>& body, bool complete = true) {
  auto machine = open::OpenMachine(dir);
  platform::Platform platform = machine->View();
  history::HistoryStore store(*platform.files, app::HistoryFilePath(platform.shell, true));
  // Takes the recording when the entry is to stay incomplete, so that the completion mark never
  // reaches the store in the prefix.
  MemoryFiles scratch_files;
  history::HistoryStore scratch(scratch_files, "C:\\History.dat");
  history::Entry entry;
  entry.page = "misc";
  entry.action = "apply";
  std::optional<std::uint64_t> id;
  {
    // The inner block ends the session before the registry is saved below.
    RegistrySession reg(machine->Registry());
    id = history::RunRecordedStep(reg, complete ? &store : &scratch, entry, [&] { body(reg); }).entry;
  }
  // The change must be on disk before a test starts the CLI, which opens the folder for itself.
  EXPECT_EQ(app::SaveAtEnd(machine->Registry()), "");
  // Copies the recorded step into the real store but only begins it there, so it stays unmarked.
  // The id returned is the real store's, not the scratch one's.
  if (!complete) id = store.Begin(scratch.Entries().back());
  EXPECT_TRUE(id);
  // EXPECT_TRUE does not stop the function, so a missing id becomes 0 here instead of an access to
  // an empty optional.
  return id.value_or(0);
}

// A value made in a new key of the 32-bit view, a class's value changed, and
// a user's value changed.
void Change(RegistrySession& reg) {
  // Creates two key levels at once, Veltrix Undo and Sub, so an undo has to remove both.
  reg.SetRootKey(Root::LocalMachine, RegView::Wow32);
  reg.OpenKey("\\Software\\Veltrix Undo\\Sub", true);
  reg.WriteString("Bits", "32");
  reg.SetRootKey(Root::ClassesRoot);
  // False means the key is not created: .ini is already in the prefix, and its unnamed value is
  // inifile before the change.
  reg.OpenKey("\\.ini", false);
  reg.WriteString("", "veltrixfile");
  reg.SetRootKey(Root::CurrentUser);
  reg.OpenKey(kDesktop, false);
  // The prefix starts with 400 here, which is what an undo has to bring back.
  reg.WriteString("MenuShowDelay", "500");
  reg.CloseKey();
}

// Looks for the upper of the two new keys, so false means the whole branch is gone, not just Sub.
// The same key is also looked up through the default view, under Wow6432Node, and both answers
// must agree.
bool WowKeyExists(const fs::path& dir) {
  Readback back(dir);
  back.reg->SetRootKey(Root::LocalMachine, RegView::Wow32);
  const bool in_view = back.reg->KeyExists("\\Software\\Veltrix Undo");
  back.reg->SetRootKey(Root::LocalMachine);
  EXPECT_EQ(back.reg->KeyExists("\\Software\\Wow6432Node\\Veltrix Undo"), in_view);
  return in_view;
}

TEST(UndoCli, EverythingComesBackAndTheUndoIsAnEntry) {
  TempFolder tmp;
  const fs::path dir = PrefixCopy(tmp);
  const std::uint64_t id = Step(dir, Change);
  // Shows that the change was really saved; without this, the checks after the undo could pass on
  // a prefix that never changed.
  ASSERT_TRUE(WowKeyExists(dir));
  ASSERT_EQ(Readback(dir).String(Root::ClassesRoot, "\\.ini", ""), "veltrixfile");

  const Result r = Undo(dir, {std::to_string(id)});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(WowKeyExists(dir));
  Readback back(dir);
  EXPECT_EQ(back.String(Root::ClassesRoot, "\\.ini", ""), "inifile");
  EXPECT_EQ(back.String(Root::CurrentUser, kDesktop, "MenuShowDelay"), "400");
  back.reg->SetRootKey(Root::LocalMachine, RegView::Wow32);
  // The undo removes the keys the step created but not the parent that was there before them.
  EXPECT_TRUE(back.reg->KeyExists("\\Software"));

  // The undo is itself recorded as entry 2 under the page of the entry it reversed, which is why
  // it can be undone in turn.
  const Result history = RunChild({VELTRIX_CLI, "--machine", dir.string(), "--history"});
  EXPECT_NE(history.out.find(R"("id":2,)"), std::string::npos) << history.out;
  EXPECT_NE(history.out.find(R"("page":"misc","action":"undo","complete":true)"), std::string::npos) << history.out;
  // The undo undone brings the change back.
  EXPECT_EQ(Undo(dir, {"2"}).status, 0);
  EXPECT_TRUE(WowKeyExists(dir));
  EXPECT_EQ(Readback(dir).String(Root::ClassesRoot, "\\.ini", ""), "veltrixfile");
}

TEST(UndoCli, AValueChangedSinceIsLeftAndNamedUnlessForced) {
  TempFolder tmp;
  const fs::path dir = PrefixCopy(tmp);
  const std::uint64_t id = Step(dir, Change);
  // The step took the value from 400 to 500, and this run makes it 600. It no longer matches what
  // entry 1 wrote, so the undo must not overwrite it.
  ASSERT_EQ(Cli(dir, "show misc; set SpinEdit1 600; command apply").status, 0);

  Result r = Undo(dir, {std::to_string(id)});
  // Status 3 tells a partial undo from a full one: the key and the class value are restored, while
  // the changed value is named and kept.
  EXPECT_EQ(r.status, 3) << r.err;
  EXPECT_EQ(r.err, "veltrix-cli: left as they are, changed since history entry 1: "
                   "HKEY_CURRENT_USER\\Control Panel\\Desktop\\MenuShowDelay\n");
  EXPECT_FALSE(WowKeyExists(dir));
  EXPECT_EQ(Readback(dir).String(Root::ClassesRoot, "\\.ini", ""), "inifile");
  EXPECT_EQ(Readback(dir).String(Root::CurrentUser, kDesktop, "MenuShowDelay"), "600");

  // Undoing the same entry again works although the rest is already restored; --force replaces 600
  // with the recorded 400.
  r = Undo(dir, {std::to_string(id), "--force"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(Readback(dir).String(Root::CurrentUser, kDesktop, "MenuShowDelay"), "400");
}

TEST(UndoCli, AnIncompleteEntryIsRestoredAndSaidSo) {
  TempFolder tmp;
  const fs::path dir = PrefixCopy(tmp);
  const std::uint64_t id = Step(dir, Change, false);
  const Result r = Undo(dir, {std::to_string(id)});
  EXPECT_EQ(r.status, 0) << r.err;
  // The remark goes to standard error, but the status stays 0 because everything recorded was
  // restored.
  EXPECT_EQ(r.err, "veltrix-cli: history entry 1 was not marked complete; what it recorded was restored\n");
  EXPECT_FALSE(WowKeyExists(dir));
  EXPECT_EQ(Readback(dir).String(Root::CurrentUser, kDesktop, "MenuShowDelay"), "400");
}

// A fault in user.reg where the undo writes: the file is left as it is, the
// run says so and fails, and nothing is taken for a value changed since.
TEST(UndoCli, ARefusedHiveIsLeftAsItIsAndReported) {
  TempFolder tmp;
  const fs::path dir = PrefixCopy(tmp);
  // Here the CLI's own apply records entry 1, which writes to the Explorer policies key in
  // user.reg.
  ASSERT_EQ(Cli(dir, "show misc; set CheckBox11 on; command apply").status, 0);
  std::string text = ReadWholeFile(dir / "user.reg");
  // The hive file doubles the backslashes in key names, and the C++ literal doubles them again.
  const auto header = text.find("[Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Policies\\\\Explorer]");
  ASSERT_NE(header, std::string::npos);
  // The inner find stops at the end of the header line and the outer one at the end of the line
  // below it, so the bad value becomes the second line after the header. zz is not hexadecimal,
  // which makes the dword malformed.
  text.insert(text.find('\n', text.find('\n', header) + 1) + 1, "\"NoDrives\"=dword:zz\n");
  tmp.Write("prefix/user.reg", text);

  const Result r = Undo(dir, {"1"});
  EXPECT_EQ(r.status, 1);
  // Compares the whole file, so even a rewrite that only dropped the bad line would fail.
  EXPECT_EQ(ReadWholeFile(dir / "user.reg"), text);
  EXPECT_NE(r.err.find("malformed dword (the file is left as it is)"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("not saved"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("changed since"), std::string::npos) << r.err;
}

TEST(UndoCli, AnUnknownEntryOrAScriptIsRefused) {
  TempFolder tmp;
  const fs::path dir = PrefixCopy(tmp);
  // Bad requests end with status 2, apart from 1 for a failed save and 3 for values left alone.
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {{"7"}, "veltrix-cli: there is no history entry 7\n"},
      {{"x"}, "veltrix-cli: --undo needs an entry number (see --help)\n"},
      {{"1", "-e", "show misc"}, "veltrix-cli: --undo runs no script (see --help)\n"},
  };
  for (const auto& c : cases) {
    const Result r = Undo(dir, c.args);
    EXPECT_EQ(r.status, 2) << c.err;
    EXPECT_EQ(r.err, c.err);
  }
  // Calls RunChild directly because Undo puts --undo on every command line.
  const Result r = RunChild({VELTRIX_CLI, "--machine", dir.string(), "--force"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "veltrix-cli: --force goes with --undo (see --help)\n");
}

}  // namespace
}  // namespace veltrix::testing
