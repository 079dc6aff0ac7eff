// Registry text that is not strict UTF-8 - a lone surrogate, bytes a Latin-1
// program wrote into a hive - through veltrix-cli: the JSON lines stay valid
// UTF-8, and the value itself comes through Load and Apply unit for unit.
#include <gtest/gtest.h>

#include <string>

#include "base/utf_codec.h"
#include "cli/cli_child.h"
#include "support/temp_folder.h"

namespace veltrix::testing {
namespace {

using registry::Root;

constexpr const char* kCurrentVersion = "\\Software\\Microsoft\\Windows\\CurrentVersion";

std::vector<std::uint8_t> Units(std::u16string_view text) {
  std::vector<std::uint8_t> out;
  for (char16_t c : text) {
    out.push_back(static_cast<std::uint8_t>(c & 0xFF));
    out.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return out;
}

std::optional<registry::RegValue> WallpaperDir(const fs::path& dir) {
  Readback back(dir);
  back.reg->SetRootKey(Root::LocalMachine);
  if (!back.reg->OpenKey(kCurrentVersion, false)) return std::nullopt;
  return back.reg->ReadValue("WallpaperDir");
}

TEST(RegistryTextCli, TextThatIsNotUtf8ShowsAsValidJsonAndComesBackUnitForUnit) {
  TempFolder tmp;
  const auto dir = tmp / "m";
  ASSERT_EQ(Cli(dir, "dump").status, 0);
  // The Desktop page's wallpaper folder as another program left it: a Latin-1
  // "é", an escaped lone surrogate, and an overlong form.
  std::string system = ReadWholeFile(dir / "system.reg");
  const std::string line = "\"WallpaperDir\"=str(2):\"%SystemRoot%\\\\Web\\\\Wallpaper\"";
  const auto at = system.find(line);
  ASSERT_NE(at, std::string::npos);
  system.replace(at, line.size(), "\"WallpaperDir\"=str(2):\"C:\\\\caf\xE9\\xd800\xC0\xAF\"");
  tmp.Write("m/system.reg", system);
  const std::u16string stored = u"C:\\caf\u00e9\xD800\u00c0\u00af";
  const auto stored_bytes = [&](std::u16string_view text) {
    auto bytes = Units(text);
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
  };
  ASSERT_EQ(WallpaperDir(dir), (registry::RegValue{registry::ValueType::ExpandSz, stored_bytes(stored)}));

  const Result shown = Cli(dir, "show desktop; dump Edit9; command apply");
  ASSERT_EQ(shown.status, 0) << shown.err;
  EXPECT_TRUE(base::IsStrictUtf8(shown.out)) << shown.out;
  EXPECT_NE(shown.out.find(R"("text":"C:\\caf)" "\xC3\xA9\xEF\xBF\xBD\xC3\x80\xC2\xAF\""), std::string::npos)
      << shown.out;
  // Apply writes the page's texts as plain strings: the type may change, the
  // text may not.
  const auto applied = WallpaperDir(dir);
  ASSERT_TRUE(applied);
  EXPECT_EQ(applied->data, stored_bytes(stored));

  // Text set from a script keeps its lone surrogate when it is written.
  const std::string utf8 = base::Utf16ToUtf8(stored) + "\\New";
  const Result set = Cli(dir, "show desktop; set Edit9 " + utf8 + "; command apply");
  ASSERT_EQ(set.status, 0) << set.err;
  EXPECT_TRUE(base::IsStrictUtf8(set.out)) << set.out;
  const auto written = WallpaperDir(dir);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->data, stored_bytes(stored + u"\\New"));
}

}  // namespace
}  // namespace veltrix::testing
