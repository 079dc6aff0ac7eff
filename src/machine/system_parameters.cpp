/*
 * Converts font records between the 92-byte wide layout kept in the registry and the 60-byte
 * single-byte layout callers use, and reads and writes the wallpaper path and icon font below the
 * current user's root. Both layouts share their first 28 bytes, so only the face name is
 * re-encoded. Each SystemParameters call opens its own session and sets the root before it names a
 * key; nothing is cached between calls. A font passes through LogFontAToW on its way in and
 * LogFontWToA on its way out.
 */
#include "machine/system_parameters.h"

#include <algorithm>

#include "base/ansi_codepage.h"
#include "machine/fresh_machine_keys.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {
namespace {

constexpr std::string_view kDesktopKey = "\\Control Panel\\Desktop";
constexpr std::string_view kMetricsKey = "\\Control Panel\\Desktop\\WindowMetrics";
constexpr std::string_view kWallpaperValue = "Wallpaper";
constexpr std::string_view kIconFontValue = "IconFont";
// Height, width, escapement, orientation, weight, then eight single bytes;
// the face name follows (32 characters).
constexpr std::size_t kFixedPart = 28;
constexpr std::size_t kFaceChars = 32;

}  // namespace

std::optional<platform::LogFontA> LogFontWToA(const std::vector<std::uint8_t>& wide) {
  if (wide.size() != kLogFontWSize) return std::nullopt;
  platform::LogFontA narrow(kLogFontASize, 0);
  std::copy_n(wide.begin(), kFixedPart, narrow.begin());
  std::u16string face;
  for (std::size_t i = 0; i < kFaceChars; ++i) {
    // Units are stored low byte first: the bytes 0x54 0x00 give 0x0054, "T".
    char16_t unit = static_cast<char16_t>(wide[kFixedPart + 2 * i] | (wide[kFixedPart + 2 * i + 1] << 8));
    if (unit == 0) break;
    face.push_back(unit);
  }
  std::string ansi = base::Utf16ToAnsi(face);
  // At most 31 bytes are copied, so the last of the 32 face bytes keeps its zero and the name
  // stays terminated. The limit counts converted bytes, not characters.
  std::copy_n(ansi.begin(), std::min(ansi.size(), kFaceChars - 1), narrow.begin() + kFixedPart);
  return narrow;
}

std::optional<std::vector<std::uint8_t>> LogFontAToW(const platform::LogFontA& narrow) {
  if (narrow.size() != kLogFontASize) return std::nullopt;
  std::vector<std::uint8_t> wide(kLogFontWSize, 0);
  std::copy_n(narrow.begin(), kFixedPart, wide.begin());
  std::string ansi;
  for (std::size_t i = kFixedPart; i < kLogFontASize && narrow[i] != 0; ++i) ansi.push_back(static_cast<char>(narrow[i]));
  std::u16string face = base::AnsiToUtf16(ansi);
  // Stops after 31 units: the last one fills bytes 88 and 89, and bytes 90 and 91 stay zero as the
  // terminator.
  for (std::size_t i = 0; i < face.size() && i < kFaceChars - 1; ++i) {
    wide[kFixedPart + 2 * i] = static_cast<std::uint8_t>(face[i] & 0xFF);
    wide[kFixedPart + 2 * i + 1] = static_cast<std::uint8_t>(face[i] >> 8);
  }
  return wide;
}

bool FitsLogFontFace(std::string_view utf8) {
  const std::u16string wide = registry::Utf8ToUtf16(utf8);
  // The round trip through the code page exposes characters it cannot represent, because they do
  // not come back the same.
  return wide.size() < kFaceChars && base::AnsiToUtf16(base::Utf16ToAnsi(wide)) == wide;
}

std::vector<std::uint8_t> DefaultIconFontW() {
  const FreshKeyValue* row =
      FindFreshValue(registry::Root::CurrentUser, "Control Panel\\Desktop\\WindowMetrics", "IconFont");
  // The fallback is a zeroed record of full size, because LogFontWToA rejects any other length and
  // IconFont dereferences its result.
  return row != nullptr ? FreshBinaryData(row->data) : std::vector<std::uint8_t>(kLogFontWSize, 0);
}

std::string SystemParameters::Wallpaper() {
  try {
    registry::RegistrySession session(registry_);
    session.SetRootKey(registry::Root::CurrentUser);
    return registry::ReadRegString(session, kDesktopKey, kWallpaperValue);
  } catch (const registry::ERegistryException&) {
    return {};  // a value of another type names no wallpaper
  }
}

bool SystemParameters::SetWallpaper(const std::string& path) {
  registry::RegistrySession session(registry_);
  session.SetRootKey(registry::Root::CurrentUser);
  if (!session.OpenKey(kDesktopKey, true)) return false;
  session.WriteString(kWallpaperValue, path);
  session.CloseKey();
  return true;
}

platform::LogFontA SystemParameters::IconFont() {
  registry::RegistrySession session(registry_);
  session.SetRootKey(registry::Root::CurrentUser);
  if (session.OpenKey(kMetricsKey, false)) {
    auto value = session.ReadValue(kIconFontValue);
    session.CloseKey();
    // A missing value, another type and a record of the wrong size all fall through to the default
    // font.
    if (value && value->type == registry::ValueType::Binary) {
      if (auto narrow = LogFontWToA(value->data)) return *narrow;
    }
  }
  return *LogFontWToA(DefaultIconFontW());
}

bool SystemParameters::SetIconFont(const platform::LogFontA& font) {
  auto wide = LogFontAToW(font);
  // The size is checked before a session is opened, so a malformed record leaves the registry
  // untouched.
  if (!wide) return false;
  registry::RegistrySession session(registry_);
  session.SetRootKey(registry::Root::CurrentUser);
  if (!session.OpenKey(kMetricsKey, true)) return false;
  session.WriteValue(kIconFontValue, registry::RegValue{registry::ValueType::Binary, *wide});
  session.CloseKey();
  return true;
}

}  // namespace veltrix::machine
