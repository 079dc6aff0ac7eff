// History entries as registry-editor files: each kind of change, both ways.
// How names and data are spelled is the shared file writer's, tested with
// the patches for a running Wine.
#include "history/reg_export.h"

#include <gtest/gtest.h>

#include "platform/registry/registry_text.h"

namespace veltrix::history {
namespace {

using registry::RegChange;
using registry::RegValue;
using registry::Root;

// The four data bytes are little-endian with n in the lowest, so Dword(1) is exported as
// dword:00000001.
RegValue Dword(std::uint8_t n) { return {registry::ValueType::Dword, {n, 0, 0, 0}}; }
RegValue Sz(std::string_view text) { return {registry::ValueType::Sz, registry::EncodeRegString(text)}; }

// An empty before means the value did not exist, an empty after that it was deleted. The kind
// stays at its default, which the exporter takes as a change of a value.
RegChange Value(std::string key, std::string name, std::optional<RegValue> before, std::optional<RegValue> after,
                Root root = Root::CurrentUser) {
  RegChange c;
  c.root = root;
  c.key = std::move(key);
  c.name = std::move(name);
  c.before = std::move(before);
  c.after = std::move(after);
  return c;
}

// A key change carries just whether the key existed on each side: false to true is a key made,
// true to false a key deleted.
RegChange Key(std::string key, bool before, bool after, Root root = Root::CurrentUser) {
  RegChange c;
  c.kind = RegChange::Kind::Key;
  c.root = root;
  c.key = std::move(key);
  c.key_before = before;
  c.key_after = after;
  return c;
}

Entry With(std::vector<RegChange> changes) {
  Entry e;
  e.changes = std::move(changes);
  return e;
}

// Checks the UTF-16LE byte order mark, then turns the rest back into UTF-8 so that a case can be
// written as a plain string. A missing mark fails the test but does not stop the conversion.
std::string Text(const std::string& bytes) {
  EXPECT_EQ(bytes.substr(0, 2), "\xff\xfe");
  std::u16string units;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    // The low byte comes first. Without the casts to unsigned char, a byte of 0x80 or above would
    // be sign-extended where char is signed and spoil the other half of the unit.
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return registry::Utf16ToUtf8(units);
}

// This ends just its own line; the blank line before a section comes from the \r\n that opens each
// expected text.
constexpr const char* kHead = "Windows Registry Editor Version 5.00\r\n";

TEST(RegExport, EachKindOfChangeBothWays) {
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    std::string change;
    std::string reverse;
  };
  // A section for a value already creates its key, so the made key needs no section of its own. In
  // the reverse, deleting the key covers the value in it. Undoing a deleted subtree runs through
  // the changes backwards, which puts the parent before its subkey.
  const std::vector<Case> cases = {
      {"value changed",
       {With({Value("Software\\P", "V", Dword(0), Dword(1))})},
       "\r\n[HKEY_CURRENT_USER\\Software\\P]\r\n\"V\"=dword:00000001\r\n",
       "\r\n[HKEY_CURRENT_USER\\Software\\P]\r\n\"V\"=dword:00000000\r\n"},
      {"value made",
       {With({Value("Control Panel\\Desktop", "", std::nullopt, Sz("x"))})},
       "\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n@=\"x\"\r\n",
       "\r\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\r\n@=-\r\n"},
      {"key made with a value: its reverse deletes the key alone",
       {With({Key("Software\\New", false, true, Root::LocalMachine),
              Value("Software\\New", "V", std::nullopt, Dword(1), Root::LocalMachine)})},
       "\r\n[HKEY_LOCAL_MACHINE\\Software\\New]\r\n\"V\"=dword:00000001\r\n",
       "\r\n[-HKEY_LOCAL_MACHINE\\Software\\New]\r\n"},
      {"subtree deleted, as the session records it: its reverse brings the values back",
       {With({Value("Software\\T\\Sub", "C", Sz("c"), std::nullopt), Key("Software\\T\\Sub", true, false),
              Value("Software\\T", "P", Dword(2), std::nullopt), Key("Software\\T", true, false)})},
       "\r\n[-HKEY_CURRENT_USER\\Software\\T\\Sub]\r\n\r\n[-HKEY_CURRENT_USER\\Software\\T]\r\n",
       "\r\n[HKEY_CURRENT_USER\\Software\\T]\r\n\"P\"=dword:00000002\r\n"
       "\r\n[HKEY_CURRENT_USER\\Software\\T\\Sub]\r\n\"C\"=\"c\"\r\n"},
      {"a value deleted beside a deleted key whose name it starts with stays",
       {With({Value("Software\\Tab", "V", Dword(3), std::nullopt), Key("Software\\T", true, false)})},
       "\r\n[HKEY_CURRENT_USER\\Software\\Tab]\r\n\"V\"=-\r\n\r\n[-HKEY_CURRENT_USER\\Software\\T]\r\n",
       "\r\n[HKEY_CURRENT_USER\\Software\\T]\r\n\r\n[HKEY_CURRENT_USER\\Software\\Tab]\r\n\"V\"=dword:00000003\r\n"},
      {"two entries: the reverse undoes the later first",
       {With({Value("Software\\P", "V", Dword(0), Dword(1))}), With({Value("Software\\P", "V", Dword(1), Dword(2))})},
       "\r\n[HKEY_CURRENT_USER\\Software\\P]\r\n\"V\"=dword:00000001\r\n\"V\"=dword:00000002\r\n",
       "\r\n[HKEY_CURRENT_USER\\Software\\P]\r\n\"V\"=dword:00000001\r\n\"V\"=dword:00000000\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Text(ExportReg(c.entries, RegDirection::Change)), kHead + c.change) << c.what;
    EXPECT_EQ(Text(ExportReg(c.entries, RegDirection::Reverse)), kHead + c.reverse) << c.what;
  }
}

TEST(RegExport, AKeyNameTheFormatCannotCarryIsRefused) {
  // A line break would split the bracketed section line in two, so the export must throw instead
  // of writing a file that names something else.
  const std::vector<Entry> entries = {With({Key("Software\\a\nb", false, true)})};
  EXPECT_THROW(ExportReg(entries, RegDirection::Change), registry::ERegistryException);
}

}  // namespace
}  // namespace veltrix::history
