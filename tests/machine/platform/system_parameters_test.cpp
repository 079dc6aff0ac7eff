/*
 * Checks SystemParameters against an in-memory registry, covering the wallpaper path and the icon
 * font. Values go in on one side and are checked on the other: setters are followed by a look at
 * the raw stored value, and getters are fed bytes placed straight into the backend. The font
 * exists in two shapes that share their first 28 bytes, a stored record with two bytes per face
 * character and a caller's record with one. Each test builds its own backend, so no state passes
 * between them.
 */
#include "machine/system_parameters.h"

#include <gtest/gtest.h>

#include "platform/registry/memory_backend.h"
#include "platform/registry/registry_session.h"

namespace veltrix::machine {
namespace {

// The IconFont value of a Wine 8.0 prefix: "MS Shell Dlg", height -11, weight 400.
const std::vector<std::uint8_t> kWineIconFont = {
    0xf5, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x90, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x22,
    'M',  0,    'S',  0,    ' ', 0, 'S', 0, 'h', 0, 'e', 0, 'l', 0, 'l', 0, ' ', 0, 'D', 0, 'l', 0, 'g', 0,
    0,    0,    0,    0,    0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   0,
    0,    0,    0,    0,    0,   0, 0,   0, 0,   0, 0,   0, 0,   0, 0,   0};

// The face follows 28 bytes of other fields and is read up to its first zero byte, so the record
// must hold a terminator.
std::string FaceOf(const platform::LogFontA& font) {
  return std::string(reinterpret_cast<const char*>(font.data() + 28));
}

std::optional<registry::RegValue> StoredIconFont(registry::MemoryBackend& reg) {
  auto key = reg.Open(registry::Root::CurrentUser, "Control Panel\\Desktop\\WindowMetrics", registry::Access::Read);
  return key ? key->QueryValue("IconFont") : std::nullopt;
}

TEST(SystemParameters, WallpaperIsTheUsersDesktopValue) {
  registry::MemoryBackend reg;
  SystemParameters params(reg);
  EXPECT_EQ(params.Wallpaper(), "");
  EXPECT_TRUE(params.SetWallpaper("C:\\windows\\Web\\Wallpaper\\bliss.bmp"));
  EXPECT_EQ(params.Wallpaper(), "C:\\windows\\Web\\Wallpaper\\bliss.bmp");
  registry::RegistrySession session(reg);
  session.SetRootKey(registry::Root::CurrentUser);
  // Opened without permission to create, so success also shows that SetWallpaper made the key.
  ASSERT_TRUE(session.OpenKey("\\Control Panel\\Desktop", false));
  EXPECT_EQ(session.ReadValue("Wallpaper")->type, registry::ValueType::Sz);
  // The machine keeps no buffer of its own: a path beyond Windows' limit is kept whole.
  const std::string deep = "C:\\" + std::string(400, 'd') + "\\sky.bmp";
  EXPECT_TRUE(params.SetWallpaper(deep));
  EXPECT_EQ(params.Wallpaper(), deep);
}

TEST(SystemParameters, IconFontRoundTripsBetweenTheWideAndNarrowRecords) {
  ASSERT_EQ(kWineIconFont.size(), kLogFontWSize);
  registry::MemoryBackend reg;
  reg.Create(registry::Root::CurrentUser, "Control Panel\\Desktop\\WindowMetrics")
      ->SetValue("IconFont", registry::RegValue{registry::ValueType::Binary, kWineIconFont});
  SystemParameters params(reg);

  platform::LogFontA font = params.IconFont();
  ASSERT_EQ(font.size(), kLogFontASize);
  EXPECT_EQ(FaceOf(font), "MS Shell Dlg");
  EXPECT_TRUE(std::equal(font.begin(), font.begin() + 28, kWineIconFont.begin()));  // height, weight, charset…

  // Unchanged, it goes back byte for byte.
  ASSERT_TRUE(params.SetIconFont(font));
  EXPECT_EQ(StoredIconFont(reg)->data, kWineIconFont);

  // A face with characters above 127 in the ANSI code page: e-acute and the euro sign.
  platform::LogFontA changed = font;
  const std::string face = "Caf\xE9 \x80";
  // The old face has 12 characters and the new one 6. Without clearing, "ll Dlg" would stay behind
  // the euro sign and become part of the name.
  std::fill(changed.begin() + 28, changed.end(), 0);
  std::copy(face.begin(), face.end(), changed.begin() + 28);
  changed[16] = 0xBC;  // weight 700
  changed[17] = 0x02;
  ASSERT_TRUE(params.SetIconFont(changed));
  auto stored = StoredIconFont(reg);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->type, registry::ValueType::Binary);
  ASSERT_EQ(stored->data.size(), kLogFontWSize);
  // The e-acute is character 3, and each stored character takes two bytes, hence offset 6. The
  // euro sign is character 5, at offset 10, where the single byte 0x80 has become U+20AC, low byte
  // first.
  EXPECT_EQ(stored->data[28 + 6], 0xE9);
  EXPECT_EQ(stored->data[28 + 10], 0xAC);  // U+20AC, low byte
  EXPECT_EQ(stored->data[28 + 11], 0x20);
  EXPECT_EQ(params.IconFont(), changed);
}

TEST(SystemParameters, MissingOrMalformedFontGivesTheDefaultAndBadRecordsAreRefused) {
  registry::MemoryBackend reg;
  SystemParameters params(reg);
  EXPECT_EQ(FaceOf(params.IconFont()), "Tahoma");
  reg.Create(registry::Root::CurrentUser, "Control Panel\\Desktop\\WindowMetrics")
      ->SetValue("IconFont", registry::RegValue{registry::ValueType::Binary, {1, 2, 3}});
  EXPECT_EQ(FaceOf(params.IconFont()), "Tahoma");
  // One byte short of the 60 that a narrow record takes (28 plus 32 for the face). A wrong size
  // returns false, whereas a failed write throws.
  EXPECT_FALSE(params.SetIconFont(platform::LogFontA(59, 0)));
}

TEST(SystemParameters, ARefusedSaveIsReportedNotSwallowed) {
  registry::MemoryBackend reg;
  reg.Create(registry::Root::CurrentUser, "Control Panel\\Desktop\\WindowMetrics");
  // Refusing at Desktop also covers WindowMetrics below it, so this one call makes both setters
  // fail.
  reg.RefuseWrites(registry::Root::CurrentUser, "Control Panel\\Desktop");
  SystemParameters params(reg);
  // Reading still works and yields a record of the right size, so the exception comes from the
  // write.
  EXPECT_THROW(params.SetIconFont(params.IconFont()), registry::ERegistryException);
  EXPECT_THROW(params.SetWallpaper("C:\\x.bmp"), registry::ERegistryException);
}

TEST(SystemParameters, FaceNamesTheRecordCanHold) {
  // The face field has 32 places including the terminator, so 31 letters fit and 32 do not. Length
  // counts in code page characters: the accented case is 9 bytes of UTF-8 but only 6 characters.
  const std::pair<std::string, bool> cases[] = {
      {"Tahoma", true},
      {std::string(31, 'a'), true},
      {std::string(32, 'a'), false},
      {"Caf\xC3\xA9 \xE2\x82\xAC", true},                 // e-acute and the euro sign are in the code page
      {"\xE6\x96\x87\xE6\xB3\x89\xE9\xA9\xBF", false},  // CJK characters are not
  };
  for (const auto& [face, fits] : cases) EXPECT_EQ(FitsLogFontFace(face), fits) << face;
}

}  // namespace
}  // namespace veltrix::machine
