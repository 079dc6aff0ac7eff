// The registry patch handed to a running Wine: every kind of change, and
// names and data that need escaping or hex.
#include "machine/wine/reg_patch.h"

#include <gtest/gtest.h>

#include "platform/registry/registry_text.h"

namespace veltrix::testing {
namespace {

using machine::HiveOp;
using registry::RegValue;
namespace ValueType = registry::ValueType;

// Turns the patch back into UTF-8 so that a test can compare it as plain text. The patch must
// begin with the little-endian UTF-16 byte order mark, which is left out of the result.
std::string Decoded(const std::string& bytes) {
  EXPECT_EQ(bytes.substr(0, 2), "\xff\xfe");
  std::u16string units;
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    // The low byte comes first. Without the unsigned casts a byte such as 0xE9 could be
    // sign-extended and spoil the high half of the unit.
    units += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return registry::Utf16ToUtf8(units);
}

RegValue Sz(std::string_view text) { return {ValueType::Sz, registry::EncodeRegString(text)}; }

TEST(RegPatch, WritesEveryChangeInWinesImportFormat) {
  // 27 bytes are two more than the 25 that fit on the first line of hex data, so the expected text
  // shows the continuation.
  std::vector<std::uint8_t> bytes(27);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i);
  // Changes are written in this order, and neighbours on one key share a header. Deleting Gone
  // needs a header of its own, so Live's header is repeated before "after".
  const std::vector<HiveOp> user = {
      {HiveOp::kCreateKey, {"Software", "Made"}, {}, {}},
      {HiveOp::kSetValue, {"Software", "Live"}, "a \"q\" b\\c", Sz("C:\\dir\\\"x\"")},
      {HiveOp::kSetValue, {"Software", "Live"}, "line1\nline2", Sz("one\ntwo")},
      {HiveOp::kSetValue, {"Software", "Live"}, "", Sz("\xc3\xa9\xe4\xb8\xad")},
      {HiveOp::kSetValue, {"Software", "Live"}, "n", {ValueType::Dword, {0x2a, 0, 0, 0x80}}},
      {HiveOp::kSetValue, {"Software", "Live"}, "bin", {ValueType::Binary, bytes}},
      {HiveOp::kSetValue, {"Software", "Live"}, "q", {ValueType::Qword, {1, 2, 3, 4, 5, 6, 7, 8}}},
      {HiveOp::kSetValue, {"Software", "Live"}, "unended", {ValueType::Sz, {0x41, 0}}},
      {HiveOp::kDeleteValue, {"Software", "Live"}, "old", {}},
      {HiveOp::kDeleteKey, {"Software", "Live", "Gone"}, {}, {}},
      {HiveOp::kSetValue, {"Software", "Live"}, "after", Sz("")},
  };
  const std::vector<HiveOp> machine = {{HiveOp::kDeleteValue, {"Software", "M\xc3\xa9"}, "x", {}}};
  const std::string text = Decoded(machine::BuildRegPatch({{"HKEY_CURRENT_USER", &user}, {"HKEY_LOCAL_MACHINE", &machine}}));
  // A line break in a value's name is escaped, but one in its data turns the string into hex(1).
  // So does a missing terminator, as in "unended", which keeps the exact bytes. The dword bytes 2a
  // 00 00 80 are little-endian and read 8000002a.
  EXPECT_EQ(text,
            "Windows Registry Editor Version 5.00\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\Made]\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\Live]\r\n"
            "\"a \\\"q\\\" b\\\\c\"=\"C:\\\\dir\\\\\\\"x\\\"\"\r\n"
            "\"line1\\nline2\"=hex(1):6f,00,6e,00,65,00,0a,00,74,00,77,00,6f,00,00,00\r\n"
            "@=\"\xc3\xa9\xe4\xb8\xad\"\r\n"
            "\"n\"=dword:8000002a\r\n"
            "\"bin\"=hex:00,01,02,03,04,05,06,07,08,09,0a,0b,0c,0d,0e,0f,10,11,12,13,14,15,16,17,18,\\\r\n"
            "  19,1a\r\n"
            "\"q\"=hex(b):01,02,03,04,05,06,07,08\r\n"
            "\"unended\"=hex(1):41,00\r\n"
            "\"old\"=-\r\n"
            "\r\n[-HKEY_CURRENT_USER\\Software\\Live\\Gone]\r\n"
            "\r\n[HKEY_CURRENT_USER\\Software\\Live]\r\n"
            "\"after\"=\"\"\r\n"
            "\r\n[HKEY_LOCAL_MACHINE\\Software\\M\xc3\xa9]\r\n"
            "\"x\"=-\r\n");
}

// A value's name can carry a line break as an escape, but a key's name stands in a bracketed
// header line, so the whole patch is refused with an exception.
TEST(RegPatch, AKeyNameWithALineBreakIsRefused) {
  const std::vector<HiveOp> ops = {{HiveOp::kCreateKey, {"Software", "two\nlines"}, {}, {}}};
  EXPECT_THROW(machine::BuildRegPatch({{"HKEY_CURRENT_USER", &ops}}), registry::ERegistryException);
}

}  // namespace
}  // namespace veltrix::testing
