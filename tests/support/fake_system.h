#pragma once
// A system of fixed facts for page tests: the icon-title font it was given
// (and what was set last), screen fonts, the drives a test names, a version
// the test sets, and a wallpaper call that records what it got.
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
  std::string label_file_name;  // a drive's label file in its root; none when empty
  platform::VersionInfo version;
  std::string computer_name = "BOX";
  std::vector<std::string> wallpapers;  // every path handed to SetWallpaper
  std::size_t longest_wallpaper = 0;    // 0: any length; else longer paths are refused

  platform::DriveType GetDriveType(char letter) override {
    return fixed_drives.count(letter) ? platform::DriveType::Fixed : platform::DriveType::NoRootDir;
  }
  std::optional<platform::DiskSpace> GetDiskSpace(char) override { return std::nullopt; }
  bool IsHostRoot(char letter) override { return host_roots.count(letter) != 0; }
  std::string DriveLabelFile(char letter) override {
    return label_file_name.empty() ? "" : std::string{letter, ':', '\\'} + label_file_name;
  }
  std::string WindowsDir() override { return "C:\\windows"; }
  std::string SystemDir() override { return "C:\\windows\\system32"; }
  platform::VersionInfo Version() override { return version; }
  std::string ComputerName() override { return computer_name; }
  std::uint32_t TickCount() override { return 0; }
  std::string GetWallpaper() override { return wallpapers.empty() ? "" : wallpapers.back(); }
  bool SetWallpaper(const std::string& path) override {
    if (longest_wallpaper != 0 && path.size() > longest_wallpaper)
      throw platform::PlatformError("The wallpaper path is too long: " + path);
    wallpapers.push_back(path);
    return true;
  }
  std::optional<platform::LogFontA> GetIconFont() override { return icon_font; }
  bool SetIconFont(const platform::LogFontA& font) override {
    icon_font = font;
    ++icon_font_sets;
    return true;
  }
  std::vector<std::string> ScreenFonts() override { return {}; }
};

}  // namespace veltrix::testing
