#pragma once
// A test double of the platform's system facts: fixed folders and name, a
// version the test sets, and a wallpaper call that records what it got.
#include <string>
#include <vector>

#include "platform/platform.h"

namespace veltrix::testing {

class FakeSystem : public platform::System {
 public:
  platform::VersionInfo version;
  std::string computer_name = "BOX";
  std::vector<std::string> wallpapers;  // every path handed to SetWallpaper
  std::size_t longest_wallpaper = 0;    // 0: any length; else longer paths are refused

  platform::DriveType GetDriveType(char) override { return platform::DriveType::NoRootDir; }
  std::optional<platform::DiskSpace> GetDiskSpace(char) override { return std::nullopt; }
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
  std::optional<platform::LogFontA> GetIconFont() override { return std::nullopt; }
  bool SetIconFont(const platform::LogFontA&) override { return false; }
  std::vector<std::string> ScreenFonts() override { return {}; }
};

}  // namespace veltrix::testing
