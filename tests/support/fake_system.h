#pragma once
// A system of fixed facts for page tests: the icon-title font it was given
// (and what was set last), screen fonts and the drives a test names.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace veltrix::testing {

class FakeSystem : public platform::System {
 public:
  std::optional<platform::LogFontA> icon_font;
  int icon_font_sets = 0;
  std::set<char> fixed_drives;
  std::set<char> host_roots;

  platform::DriveType GetDriveType(char letter) override {
    return fixed_drives.count(letter) ? platform::DriveType::Fixed : platform::DriveType::NoRootDir;
  }
  std::optional<platform::DiskSpace> GetDiskSpace(char) override { return std::nullopt; }
  bool IsHostRoot(char letter) override { return host_roots.count(letter) != 0; }
  std::string WindowsDir() override { return "C:\\windows"; }
  std::string SystemDir() override { return "C:\\windows\\system32"; }
  platform::VersionInfo Version() override { return {}; }
  std::string ComputerName() override { return "TEST"; }
  std::uint32_t TickCount() override { return 0; }
  std::string GetWallpaper() override { return {}; }
  bool SetWallpaper(const std::string&) override { return true; }
  std::optional<platform::LogFontA> GetIconFont() override { return icon_font; }
  bool SetIconFont(const platform::LogFontA& font) override {
    icon_font = font;
    ++icon_font_sets;
    return true;
  }
  std::vector<std::string> ScreenFonts() override { return {}; }
};

}  // namespace veltrix::testing
