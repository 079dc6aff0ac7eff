// The contract every registry back-end honours under RegistrySession. All keys
// live below a sandbox key, so the table can run against a real registry too.
#include <cmath>
#include <vector>

#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "platform/registry/registry_text.h"
#include "support/registry_contract.h"

namespace veltrix::testing {
namespace {

using registry::ERegistryException;
using registry::RegistrySession;
using registry::RegValue;
using registry::RegView;
using registry::Root;
namespace ValueType = registry::ValueType;

// A test program whose back-end does not run the table yet stays green.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(RegistryContract);

// The leading backslash makes the path absolute for the session. CurrentPath and the back-end's
// own calls use the form without it, hence the substr(1) in many cases below.
constexpr const char* kBox = "\\Software\\VeltrixContract";
// The 32-bit view's sandbox as the native view reaches it.
constexpr const char* kWow32Box = "\\Software\\Wow6432Node\\VeltrixContract";

// The rest must bring its own leading backslash: Box("\\A") gives \Software\VeltrixContract\A.
std::string Box(const std::string& rest = "") { return std::string(kBox) + rest; }


// Without an open key a string read quietly gives an empty string, while a write raises; callers
// can read optional settings without checks but cannot lose a write unnoticed.
TEST_P(RegistryContract, StartsAtCurrentUserWithNoKeyOpen) {
  EXPECT_EQ(Reg().RootKey(), Root::CurrentUser);
  EXPECT_FALSE(Reg().HasOpenKey());
  EXPECT_EQ(Reg().ReadString("x"), "");
  EXPECT_EQ(RegistryError([&] { Reg().WriteString("x", "y"); }), "Failed to set data for 'x'");
}

// Only a real change of root may close the key. Setting the current root again has to be harmless,
// since code may set it before each access.
TEST_P(RegistryContract, SettingTheSameRootKeepsTheKeyAndAnotherRootClosesIt) {
  ASSERT_TRUE(Reg().OpenKey(Box("\\A"), true));
  Reg().SetRootKey(Root::CurrentUser);
  EXPECT_TRUE(Reg().HasOpenKey());
  Reg().SetRootKey(Root::LocalMachine);
  EXPECT_FALSE(Reg().HasOpenKey());
}

TEST_P(RegistryContract, OpenKeyCreatesParentsOnlyWhenAllowedAndKeepsTheOldKeyOnFailure) {
  EXPECT_FALSE(Reg().OpenKey(Box("\\P\\Q\\R"), false));
  ASSERT_TRUE(Reg().OpenKey(Box("\\P\\Q\\R"), true));
  EXPECT_TRUE(Reg().KeyExists(Box("\\P\\Q")));
  // The failed open must leave P\Q\R open, which the next two checks show by the unchanged path.
  EXPECT_FALSE(Reg().OpenKey(Box("\\Missing"), false));
  EXPECT_TRUE(Reg().HasOpenKey());
  EXPECT_EQ(Reg().CurrentPath(), Box("\\P\\Q\\R").substr(1));
}

// Two keys share the name Shellex and differ only in the value "where", so the text read back
// tells which of them a path led to.
TEST_P(RegistryContract, RelativePathsFollowTheOpenKey) {
  ASSERT_TRUE(Reg().OpenKey(Box("\\Outer\\Shellex"), true));
  Reg().WriteString("where", "inner");
  ASSERT_TRUE(Reg().OpenKey(Box("\\Shellex"), true));
  Reg().WriteString("where", "top");
  ASSERT_TRUE(Reg().OpenKey(Box("\\Outer"), false));
  ASSERT_TRUE(Reg().OpenKey("Shellex", false));  // relative to \Outer
  EXPECT_EQ(Reg().ReadString("where"), "inner");
  ASSERT_TRUE(Reg().OpenKey(Box("\\Shellex"), false));  // absolute, although a key is open
  EXPECT_EQ(Reg().ReadString("where"), "top");
  Reg().CloseKey();
  EXPECT_TRUE(Reg().KeyExists(Box("\\Outer\\Shellex").substr(1)));  // relative to the root when none is open
}

// CreateKey makes the missing parent Made as well, yet unlike OpenKey it does not move the
// session: the path stays at Open.
TEST_P(RegistryContract, KeyExistsAndCreateKeyLeaveTheOpenKeyAlone) {
  ASSERT_TRUE(Reg().OpenKey(Box("\\Open"), true));
  EXPECT_TRUE(Reg().CreateKey(Box("\\Made\\Deep")));
  EXPECT_TRUE(Reg().KeyExists(Box("\\Made\\Deep")));
  EXPECT_FALSE(Reg().KeyExists(Box("\\Nope")));
  EXPECT_EQ(Reg().CurrentPath(), Box("\\Open").substr(1));
}

TEST_P(RegistryContract, DeleteKeyRemovesTheWholeSubtree) {
  // The tree has branches of different depth and, in its deepest key, a value, so a delete that
  // handles only empty keys or direct children fails here.
  for (const char* k : {"\\T\\a\\x", "\\T\\a\\y\\z", "\\T\\b"}) ASSERT_TRUE(Reg().CreateKey(Box(k)));
  Seed(Box("\\T\\a\\y\\z"), "v", RegValue{ValueType::Dword, {1, 0, 0, 0}});
  ASSERT_TRUE(Reg().OpenKey(Box("\\Keep"), true));
  EXPECT_TRUE(Reg().DeleteKey(Box("\\T")));
  EXPECT_FALSE(Reg().KeyExists(Box("\\T")));
  EXPECT_FALSE(Reg().KeyExists(Box("\\T\\a\\y\\z")));
  EXPECT_TRUE(Reg().HasOpenKey());
  // Deleting a key that is no longer there reports false and does not raise.
  EXPECT_FALSE(Reg().DeleteKey(Box("\\T")));
}

// Lookups ignore case, but enumeration must return the spelling used at creation. A back-end that
// folds names before storing them would pass the lookups and fail the two list checks.
TEST_P(RegistryContract, NamesCompareWithoutCaseAndKeepTheirSpelling) {
  Seed(Box("\\Case\\MixedKey"), "MixedValue", RegValue{ValueType::Dword, {7, 0, 0, 0}});
  ASSERT_TRUE(Reg().OpenKey(Box("\\CASE\\mixedkey"), false));
  EXPECT_TRUE(Reg().ValueExists("mixedVALUE"));
  EXPECT_EQ(Reg().ReadInteger("MIXEDVALUE"), 7);
  std::vector<std::string> names;
  Reg().GetValueNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"MixedValue"});
  ASSERT_TRUE(Reg().OpenKey(Box("\\case"), false));
  Reg().GetKeyNames(names);
  EXPECT_EQ(names, std::vector<std::string>{"MixedKey"});
}

TEST_P(RegistryContract, SubkeysEnumerateInNameOrderIgnoringCase) {
  for (const char* k : {"beta", "Alpha", "gamma", "ALPHA2", "Delta"}) ASSERT_TRUE(Reg().CreateKey(Box("\\Enum\\") + k));
  ASSERT_TRUE(Reg().OpenKey(Box("\\Enum"), false));
  EXPECT_TRUE(Reg().HasSubKeys());
  // The stale entry shows that GetKeyNames replaces the list and does not append to it.
  std::vector<std::string> names{"stale"};
  Reg().GetKeyNames(names);
  // Plain byte order would give ALPHA2, Alpha, Delta, beta, gamma. Ignoring case, Alpha comes
  // before ALPHA2 because it is a prefix of it, and beta comes before Delta.
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "ALPHA2", "beta", "Delta", "gamma"}));
  ASSERT_TRUE(Reg().OpenKey("beta", false));
  EXPECT_FALSE(Reg().HasSubKeys());
  Reg().CloseKey();
  // With no key open the call still clears the list, so the names from the earlier call do not
  // linger.
  Reg().GetKeyNames(names);
  EXPECT_TRUE(names.empty());
}

TEST_P(RegistryContract, TypedWritesStoreTheRegistryTypes) {
  ASSERT_TRUE(Reg().OpenKey(Box("\\Types"), true));
  Reg().WriteString("sz", "text");
  Reg().WriteExpandString("expand", "%SystemRoot%\\x");
  Reg().WriteInteger("dword", -2);
  Reg().WriteBool("bool", true);
  Reg().WriteFloat("float", 200.0);
  Reg().WriteString("", "default");
  // Closing and opening again makes the checks read through a newly opened key and not the one
  // that wrote.
  Reg().CloseKey();
  ASSERT_TRUE(Reg().OpenKey(Box("\\Types"), false));
  struct Case {
    const char* name;
    std::uint32_t type;
    std::vector<std::uint8_t> data;
  };
  // Numbers are stored low byte first. -2 is 0xFFFFFFFE, so its bytes are fe ff ff ff. 200.0 is
  // 1.5625 * 2^7: the exponent field is 1023 + 7 = 0x406 and the fraction starts with 9, giving
  // 0x4069000000000000, whose last two bytes in storage are 69 40.
  const Case cases[] = {
      {"sz", ValueType::Sz, registry::EncodeRegString("text")},
      {"expand", ValueType::ExpandSz, registry::EncodeRegString("%SystemRoot%\\x")},
      {"dword", ValueType::Dword, {0xfe, 0xff, 0xff, 0xff}},
      {"bool", ValueType::Dword, {1, 0, 0, 0}},
      {"float", ValueType::Binary, {0, 0, 0, 0, 0, 0, 0x69, 0x40}},
      {"", ValueType::Sz, registry::EncodeRegString("default")},
  };
  for (const auto& c : cases) {
    auto v = Reg().ReadValue(c.name);
    ASSERT_TRUE(v.has_value()) << c.name;
    EXPECT_EQ(v->type, c.type) << c.name;
    EXPECT_EQ(v->data, c.data) << c.name;
  }
  // ReadString returns an expandable string as stored; %SystemRoot% is not replaced.
  EXPECT_EQ(Reg().ReadString("expand"), "%SystemRoot%\\x");
  EXPECT_EQ(Reg().ReadInteger("dword"), -2);
  EXPECT_EQ(Reg().ReadInteger("bool"), 1);
  EXPECT_EQ(Reg().ReadFloat("float"), 200.0);
  EXPECT_EQ(Reg().ReadString(""), "default");
}

// A missing string reads as empty, but a missing number raises, since a number has no value that
// could stand for "absent".
TEST_P(RegistryContract, ReadsOfMissingOrMistypedValues) {
  Seed(Box("\\Reads"), "sz1", RegValue{ValueType::Sz, registry::EncodeRegString("1")});
  Seed(Box("\\Reads"), "dword", RegValue{ValueType::Dword, {1, 0, 0, 0}});
  // The data holds "ab", a terminator, "cd" and another terminator. Reading stops at the first
  // one, so the result is "ab".
  Seed(Box("\\Reads"), "nul", RegValue{ValueType::Sz, {'a', 0, 'b', 0, 0, 0, 'c', 0, 'd', 0, 0, 0}});
  Seed(Box("\\Reads"), "empty", RegValue{ValueType::Binary, {}});
  Seed(Box("\\Reads"), "four", RegValue{ValueType::Binary, {1, 2, 3, 4}});
  Seed(Box("\\Reads"), "long", RegValue{ValueType::Binary, {1, 2, 3, 4, 5, 6, 7, 8}});
  ASSERT_TRUE(Reg().OpenKey(Box("\\Reads"), false));
  EXPECT_EQ(Reg().ReadString("missing"), "");
  EXPECT_EQ(Reg().ReadString("empty"), "");
  EXPECT_EQ(Reg().ReadString("nul"), "ab");
  struct Case {
    std::function<void()> read;
    const char* message;
  };
  // Two messages must stay apart. Eight binary bytes read as an integer fail to get data, while
  // four binary bytes read as a bool are an invalid type although the size fits. A float read of
  // four bytes, binary or dword, is also an invalid type.
  const Case cases[] = {
      {[&] { Reg().ReadString("dword"); }, "Invalid data type for 'dword'"},
      {[&] { Reg().ReadInteger("missing"); }, "Failed to get data for 'missing'"},
      {[&] { Reg().ReadInteger("sz1"); }, "Invalid data type for 'sz1'"},
      {[&] { Reg().ReadInteger("long"); }, "Failed to get data for 'long'"},
      {[&] { Reg().ReadBool("four"); }, "Invalid data type for 'four'"},
      {[&] { Reg().ReadFloat("missing"); }, "Failed to get data for 'missing'"},
      {[&] { Reg().ReadFloat("four"); }, "Invalid data type for 'four'"},
      {[&] { Reg().ReadFloat("dword"); }, "Invalid data type for 'dword'"},
  };
  for (const auto& c : cases) EXPECT_EQ(RegistryError(c.read), c.message);
}

TEST_P(RegistryContract, WritesReplaceValuesOfAnyTypeAndDeletesReport) {
  ASSERT_TRUE(Reg().OpenKey(Box("\\Replace"), true));
  Reg().WriteInteger("v", 5);
  // The write must replace the type along with the data; if the value stayed a dword, the
  // ReadString that follows would raise.
  Reg().WriteString("v", "five");
  EXPECT_EQ(Reg().ReadString("v"), "five");
  EXPECT_TRUE(Reg().DeleteValue("V"));
  EXPECT_FALSE(Reg().ValueExists("v"));
  EXPECT_FALSE(Reg().DeleteValue("v"));
  Reg().CloseKey();
  // With no key open, DeleteValue reports false, where a write would raise.
  EXPECT_FALSE(Reg().DeleteValue("v"));
}

TEST_P(RegistryContract, TextOutsideAsciiSurvives) {
  const std::string name = "Caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC";
  // The literal is split because a hex escape takes every hex digit that follows, and the "be" of
  // "ber" would be read as part of it. The emoji lies above U+FFFF and takes two UTF-16 units, so
  // it tests surrogate pairs.
  const std::string text = "\xC3\x9C" "ber \xF0\x9F\x98\x80 \"quoted\" back\\slash\ttab";
  ASSERT_TRUE(Reg().OpenKey(Box("\\") + name, true));
  Reg().WriteString(name, text);
  Reg().CloseKey();
  // The key is opened with a capital É where it was created with a small é, so ignoring case has
  // to reach beyond ASCII.
  ASSERT_TRUE(Reg().OpenKey(Box("\\CAF\xC3\x89 \xE6\x97\xA5\xE6\x9C\xAC"), false));
  EXPECT_EQ(Reg().ReadString(name), text);
}

TEST_P(RegistryContract, HelpersReadFlagsAndStrings) {
  Seed(Box("\\Pol"), "zero", RegValue{ValueType::Dword, {0, 0, 0, 0}});
  Seed(Box("\\Pol"), "one", RegValue{ValueType::Dword, {1, 0, 0, 0}});
  // These bytes are 256: the low byte is zero and the value is not 1, yet the flag must read as
  // true. A test of one byte, or against 1, would miss it.
  Seed(Box("\\Pol"), "many", RegValue{ValueType::Dword, {0, 1, 0, 0}});
  Seed(Box("\\Pol"), "text", RegValue{ValueType::Sz, registry::EncodeRegString("1")});
  struct Case {
    std::string key;
    const char* name;
    bool expected;
  };
  const Case cases[] = {
      {Box("\\NoSuchKey"), "one", false}, {Box("\\Pol"), "absent", false}, {Box("\\Pol"), "zero", false},
      {Box("\\Pol"), "one", true},        {Box("\\Pol"), "many", true},
  };
  for (const auto& c : cases) EXPECT_EQ(registry::ReadPolicyFlag(Reg(), c.key, c.name), c.expected) << c.name;
  // A missing key or value means false, but a value of the wrong type raises; a policy stored as
  // text is not silently taken as off.
  EXPECT_EQ(RegistryError([&] { registry::ReadPolicyFlag(Reg(), Box("\\Pol"), "text"); }),
            "Invalid data type for 'text'");
  EXPECT_EQ(registry::ReadRegString(Reg(), Box("\\Pol"), "text"), "1");
  EXPECT_EQ(registry::ReadRegString(Reg(), Box("\\NoSuchKey"), "text"), "");
  EXPECT_EQ(registry::ReadRegString(Reg(), Box("\\Pol"), "absent"), "");
  EXPECT_EQ(RegistryError([&] { registry::ReadRegString(Reg(), Box("\\Pol"), "one"); }), "Invalid data type for 'one'");
  ASSERT_TRUE(Reg().OpenKey(Box("\\Pol"), false));
  EXPECT_TRUE(registry::ReadFlagValue(Reg(), "one"));
  EXPECT_FALSE(registry::ReadFlagValue(Reg(), "absent"));
}

TEST_P(RegistryContract, WriteRegStringsWritesInOrderOrNothing) {
  const std::string_view names[] = {"First", "Second"};
  // There is one value more than there are names. The names decide how many are written, so
  // "unused" must not reach the key, which the count of 2 confirms.
  const std::string values[] = {"1st", "2nd", "unused"};
  registry::WriteRegStrings(Reg(), Box("\\Strings"), true, names, values);
  ASSERT_TRUE(Reg().OpenKey(Box("\\Strings"), false));
  std::vector<std::string> got;
  Reg().GetValueNames(got);
  EXPECT_EQ(got.size(), 2u);
  EXPECT_EQ(Reg().ReadString("First"), "1st");
  EXPECT_EQ(Reg().ReadString("Second"), "2nd");
  Reg().CloseKey();
  // With creation not allowed and the key missing, the call writes nothing and does not raise.
  registry::WriteRegStrings(Reg(), Box("\\NotThere"), false, names, values);
  EXPECT_FALSE(Reg().KeyExists(Box("\\NotThere")));
}

// What a page showed is noted as it reads; when another program changed a
// value since, a write that only keeps what was shown gives way, and the
// user's own decision replaces it and names it. Values nobody else touched,
// and the session's own earlier writes, are written as usual.
TEST_P(RegistryContract, WritesMeetAnotherProgramsChangeByTheirIntent) {
  auto text = [](const char* t) { return RegValue{ValueType::Sz, registry::EncodeRegString(t)}; };
  for (const char* name : {"kept", "decided", "same", "untouched", "gone"}) Seed(Box("\\Merge"), name, text("shown"));
  registry::ReadLog log;
  Reg().UseReadLog(&log);
  ASSERT_TRUE(Reg().OpenKey(Box("\\Merge"), false));
  // These reads fill the log with what was shown. "new" does not exist yet, so it is noted as
  // missing, and a value that appears there later counts as a change.
  for (const char* name : {"kept", "decided", "same", "untouched", "gone", "new"}) Reg().ReadValue(name);
  {
    // The change goes straight to the back-end, past the session and its log, as another program's
    // would.
    auto outside = Backend().Open(Root::CurrentUser, Box("\\Merge").substr(1), registry::Access::Full);
    ASSERT_TRUE(outside);
    for (const char* name : {"kept", "decided", "gone"}) ASSERT_TRUE(outside->SetValue(name, text("outside")));
    ASSERT_TRUE(outside->SetValue("same", text("user")));
    ASSERT_TRUE(outside->SetValue("new", text("outside")));
  }
  {
    // Within this scope, writes only keep what was shown. "kept", "gone" and "new" differ from the
    // log by now, so the two writes and the delete give way; "untouched" still matches and is
    // written.
    registry::IntentScope kept(Reg(), registry::WriteIntent::Kept);
    Reg().WriteString("kept", "shown");
    Reg().WriteString("untouched", "shown again");
    EXPECT_FALSE(Reg().DeleteValue("gone"));
    Reg().WriteString("new", "default");
  }
  // Outside the scope the write is the user's decision, so it replaces the other program's value
  // and is remembered as overwritten.
  Reg().WriteString("decided", "user");
  // The other program already stored "user" here, so this write destroys nothing and must not be
  // reported.
  Reg().WriteString("same", "user");
  EXPECT_EQ(Reg().ReadString("kept"), "outside");
  EXPECT_EQ(Reg().ReadString("untouched"), "shown again");
  EXPECT_EQ(Reg().ReadString("gone"), "outside");
  EXPECT_EQ(Reg().ReadString("new"), "outside");
  EXPECT_EQ(Reg().ReadString("decided"), "user");
  EXPECT_EQ(Reg().TakeOverwritten(), std::vector<std::string>{"decided"}) << "'same' already held the user's value";
  // Taking the list also empties it, so a second call reports nothing.
  EXPECT_TRUE(Reg().TakeOverwritten().empty()) << "said once";
  {
    // The session's own writes are no other program's change.
    registry::IntentScope kept(Reg(), registry::WriteIntent::Kept);
    // "decided" no longer holds the text first read, but the session itself put "user" there, so
    // even a write with Kept intent goes through.
    Reg().WriteString("decided", "shown");
  }
  EXPECT_EQ(Reg().ReadString("decided"), "shown");
  Reg().CloseKey();

  // A key that was missing when read showed its values as missing: another
  // program's values there stay.
  ASSERT_FALSE(Reg().OpenKey(Box("\\Later"), false));
  ASSERT_TRUE(Backend().Create(Root::CurrentUser, Box("\\Later").substr(1))->SetValue("v", text("outside")));
  {
    registry::IntentScope kept(Reg(), registry::WriteIntent::Kept);
    ASSERT_TRUE(Reg().OpenKey(Box("\\Later"), true));
    Reg().WriteString("v", "default");
    // The other program set only "v". "w" is still missing, as it was shown, so its default is
    // written.
    Reg().WriteString("w", "default");
  }
  EXPECT_EQ(Reg().ReadString("v"), "outside");
  EXPECT_EQ(Reg().ReadString("w"), "default");
  Reg().CloseKey();
  // The log is a local of this case, while the session lives on until TearDown, so it is detached
  // here.
  Reg().UseReadLog(nullptr);
}

TEST_P(RegistryContract, ReadOnlyKeysOpenForReadingOnly) {
  ASSERT_TRUE(Reg().CreateKey(Box("\\Locked\\Inner")));
  Seed(Box("\\Locked"), "v", RegValue{ValueType::Sz, registry::EncodeRegString("kept")});
  if (!backend_->MakeReadOnly(Root::CurrentUser, Box("\\Locked").substr(1))) GTEST_SKIP() << "no access rights here";
  // The checks use a session of their own, made after the key was locked, so no earlier open key
  // can affect them.
  RegistrySession reg(Backend());
  EXPECT_TRUE(reg.KeyExists(Box("\\Locked")));
  EXPECT_FALSE(reg.OpenKey(Box("\\Locked"), false));
  // A key that may not be created is reported in two ways: OpenKey returns false, CreateKey
  // raises.
  EXPECT_FALSE(reg.OpenKey(Box("\\Locked\\New"), true));
  EXPECT_EQ(RegistryError([&] { reg.CreateKey(Box("\\Locked\\New")); }),
            "Failed to create key " + Box("\\Locked\\New"));
  EXPECT_FALSE(reg.DeleteKey(Box("\\Locked\\Inner")));
  EXPECT_TRUE(reg.KeyExists(Box("\\Locked\\Inner")));
  EXPECT_EQ(registry::ReadRegString(reg, Box("\\Locked"), "v"), "");  // the helpers open for full access
  reg_.reset();  // the sandbox stays: a read-only key cannot be removed
}

TEST_P(RegistryContract, ChangesSurviveAReload) {
  ASSERT_TRUE(Reg().OpenKey(Box("\\Durable"), true));
  Reg().WriteInteger("n", 42);
  Reg().WriteString("s", "kept");
  Reg().CloseKey();
  // Reload replaces the back-end this session was built on, so the session has to go first.
  reg_.reset();
  if (!backend_->Reload()) GTEST_SKIP() << "this back-end does not persist";
  reg_ = std::make_unique<RegistrySession>(Backend());
  ASSERT_TRUE(Reg().OpenKey(Box("\\Durable"), false));
  EXPECT_EQ(Reg().ReadInteger("n"), 42);
  EXPECT_EQ(Reg().ReadString("s"), "kept");
}

TEST_P(RegistryContract, TheWow32ViewKeepsSoftwareKeysOfItsOwn) {
  if (!backend_->AddWow32View()) GTEST_SKIP() << "no 32-bit view here";
  Reg().SetRootKey(Root::LocalMachine, RegView::Wow32);
  EXPECT_EQ(Reg().View(), RegView::Wow32);
  ASSERT_TRUE(Reg().OpenKey(Box("\\Sub"), true));
  Reg().WriteString("v", "32-bit");
  // Root and view are compared together: repeating both keeps the key open, and changing the view
  // alone, as two lines below, closes it.
  Reg().SetRootKey(Root::LocalMachine, RegView::Wow32);
  EXPECT_TRUE(Reg().HasOpenKey());
  Reg().SetRootKey(Root::LocalMachine);  // a root set without a view is the native one: the key closes
  EXPECT_FALSE(Reg().HasOpenKey());
  EXPECT_EQ(Reg().View(), RegView::Native);

  // The native view reaches it below Wow6432Node only.
  EXPECT_FALSE(Reg().KeyExists(Box()));
  EXPECT_EQ(registry::ReadRegString(Reg(), std::string(kWow32Box) + "\\Sub", "v"), "32-bit");
  const std::string_view names[] = {"v"};
  const std::string native[] = {"native"};
  // Puts a different value at the same path in the native view. The reads that follow would mix up
  // "native" and "32-bit" if the two trees were one.
  registry::WriteRegStrings(Reg(), Box("\\Sub"), true, names, native);

  Reg().SetRootKey(Root::LocalMachine, RegView::Wow32);
  EXPECT_EQ(registry::ReadRegString(Reg(), Box("\\Sub"), "v"), "32-bit");
  // Inside the 32-bit view, the path that names Wow6432Node reaches the same key as the plain path
  // and not a second node below it.
  EXPECT_EQ(registry::ReadRegString(Reg(), std::string(kWow32Box) + "\\Sub", "v"), "32-bit");
  EXPECT_TRUE(Reg().SeparateWow32Key(Box()));
  // Deleting in the 32-bit view takes that view's tree only.
  EXPECT_TRUE(Reg().DeleteKey(Box()));
  EXPECT_FALSE(Reg().KeyExists(Box("\\Sub")));
  Reg().SetRootKey(Root::LocalMachine);
  EXPECT_FALSE(Reg().KeyExists(kWow32Box));
  // The native value has to outlive the delete above, which used the very same path in the other
  // view.
  EXPECT_EQ(registry::ReadRegString(Reg(), Box("\\Sub"), "v"), "native");
}

TEST_P(RegistryContract, KeysTheViewsShareAreOneKey) {
  if (!backend_->AddWow32View()) GTEST_SKIP() << "no 32-bit view here";
  // The current user's Software is one key in both views.
  Reg().SetRootKey(Root::CurrentUser, RegView::Wow32);
  ASSERT_TRUE(Reg().OpenKey(Box("\\Both"), true));
  Reg().WriteString("v", "one");
  Reg().CloseKey();
  // A shared key is not separate: a caller that handled both views in turn would meet the same key
  // twice.
  EXPECT_FALSE(Reg().SeparateWow32Key(Box("\\Both")));
  Reg().SetRootKey(Root::CurrentUser);
  EXPECT_EQ(registry::ReadRegString(Reg(), Box("\\Both"), "v"), "one");

  const std::string shared = backend_->SharedKey();
  // A back-end without a shared machine key is done here; the current user's part has already been
  // checked.
  if (shared.empty()) return;
  const std::string entry = "\\" + shared + "\\VeltrixContract.exe";
  Reg().SetRootKey(Root::LocalMachine, RegView::Wow32);
  ASSERT_TRUE(Reg().OpenKey(entry, true));
  // The empty name addresses the key's default value.
  Reg().WriteString("", "C:\\contract.exe");
  Reg().CloseKey();
  EXPECT_FALSE(Reg().SeparateWow32Key("\\" + shared));
  Reg().SetRootKey(Root::LocalMachine);
  EXPECT_EQ(registry::ReadRegString(Reg(), entry, ""), "C:\\contract.exe");
  // This entry lies outside the sandbox keys, so RemoveSandboxes would not find it and the case
  // removes it itself.
  EXPECT_TRUE(Reg().DeleteKey(entry));
}

// Asking for the 32-bit view on a system without one must not fail. It falls back to the native
// keys, so a value written through one view is read through the other.
TEST_P(RegistryContract, WithoutASecondViewThe32BitViewIsTheNativeOne) {
  if (Backend().HasWow32View()) GTEST_SKIP() << "this machine has a 32-bit view";
  Reg().SetRootKey(Root::LocalMachine, RegView::Wow32);
  ASSERT_TRUE(Reg().OpenKey(Box(), true));
  Reg().WriteString("v", "one view");
  Reg().CloseKey();
  EXPECT_FALSE(Reg().SeparateWow32Key(Box()));
  Reg().SetRootKey(Root::LocalMachine);
  EXPECT_EQ(registry::ReadRegString(Reg(), Box(), "v"), "one view");
}

}  // namespace

// The back-end comes first because the cleanup runs on it. Cleaning before the case starts removes
// what an interrupted run may have left in a real registry.
void RegistryContract::SetUp() {
  backend_ = GetParam().make();
  RemoveSandboxes();
  reg_ = std::make_unique<RegistrySession>(Backend());
}

void RegistryContract::TearDown() {
  // No session means that SetUp did not finish or that the case dropped it on purpose, as the one
  // for read-only keys does; cleanup is then skipped.
  if (!reg_) return;
  reg_.reset();
  RemoveSandboxes();
}

// Works through a session of its own, because reg_ does not exist yet in SetUp and is already gone
// in TearDown. The results are ignored, since a missing sandbox is the normal case. Without a
// second view, the last delete merely repeats the one before it.
void RegistryContract::RemoveSandboxes() {
  RegistrySession reg(Backend());
  reg.DeleteKey(Box());
  reg.SetRootKey(Root::LocalMachine);
  reg.DeleteKey(Box());
  reg.SetRootKey(Root::LocalMachine, RegView::Wow32);
  reg.DeleteKey(Box());
}

// Creates the key if needed and closes it again, so a case has to open its key after seeding. A
// failed ASSERT returns from Seed only; the calling case carries on.
void RegistryContract::Seed(const std::string& key, const std::string& name, const RegValue& value) {
  ASSERT_TRUE(Reg().OpenKey(key, true));
  Reg().WriteValue(name, value);
  Reg().CloseKey();
}

}  // namespace veltrix::testing
