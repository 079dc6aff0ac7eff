#pragma once
// System facts of the running Windows: drives, folders, version, computer
// name, the tick count and the system parameters (wallpaper, icon font).
#include "platform/platform.h"

namespace veltrix::platform::win32 {

class Win32System : public System {
 public:
  DriveType GetDriveType(char letter) override;
  std::optional<DiskSpace> GetDiskSpace(char letter) override;
  std::string WindowsDir() override;
  std::string SystemDir() override;
  VersionInfo Version() override;
  std::string ComputerName() override;
  std::uint32_t TickCount() override;
  std::string GetWallpaper() override;
  bool SetWallpaper(const std::string& path) override;
  std::optional<LogFontA> GetIconFont() override;
  bool SetIconFont(const LogFontA& font) override;
  std::vector<std::string> ScreenFonts() override;
};

}  // namespace veltrix::platform::win32
