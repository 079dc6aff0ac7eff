#pragma once
// The system parameters the pages set, kept where Windows keeps them when a
// change is saved to the user profile (SPIF_UPDATEINIFILE): the wallpaper in
// HKCU\Control Panel\Desktop "Wallpaper", the icon-title font in
// HKCU\Control Panel\Desktop\WindowMetrics "IconFont" (a 92-byte LOGFONTW).
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/registry/registry_backend.h"

namespace veltrix::machine {

inline constexpr std::size_t kLogFontASize = 60;
inline constexpr std::size_t kLogFontWSize = 92;

// The 92-byte wide record and the 60-byte single-byte one the pages use;
// nothing when the input has the wrong size.
std::optional<platform::LogFontA> LogFontWToA(const std::vector<std::uint8_t>& wide);
std::optional<std::vector<std::uint8_t>> LogFontAToW(const platform::LogFontA& narrow);
// Whether the single-byte record can hold the face name: at most 31
// characters, all of the ANSI code page.
bool FitsLogFontFace(std::string_view utf8);
// The icon-title font of a fresh machine (Tahoma, 8 points at 96 dpi).
std::vector<std::uint8_t> DefaultIconFontW();

// A save the registry refuses (Wine running on the prefix, a hive that
// cannot be written) raises registry::ERegistryException, so a page reports
// it instead of claiming success; false is for a record of the wrong size or
// a key that cannot be opened.
class SystemParameters {
 public:
  explicit SystemParameters(registry::RegistryBackend& registry) : registry_(registry) {}

  std::string Wallpaper();
  bool SetWallpaper(const std::string& path);
  // The stored font, or the system default when none (or a malformed one) is stored.
  platform::LogFontA IconFont();
  bool SetIconFont(const platform::LogFontA& font);

 private:
  registry::RegistryBackend& registry_;
};

}  // namespace veltrix::machine
