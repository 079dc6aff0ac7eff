#pragma once
// System facts of the machine: drives, folders, the version its hives
// record, the host's name and clock, and the system parameters.
#include "machine/drives.h"
#include "machine/host/win_paths.h"
#include "machine/system_parameters.h"
#include "platform/platform.h"

namespace veltrix::machine {

inline constexpr std::string_view kWindowsDir = "C:\\windows";
inline constexpr std::string_view kSystemDir = "C:\\windows\\system32";

// The host name as Windows shows a computer name: up to the first dot, in
// upper case, at most 15 characters.
std::string ComputerNameFromHost(std::string host_name);

class MachineSystem : public platform::System {
 public:
  MachineSystem(const WinPaths& paths, registry::RegistryBackend& registry)
      : paths_(paths), drives_(paths, registry), registry_(registry), parameters_(registry) {}

  platform::DriveType GetDriveType(char letter) override { return drives_.Type(letter); }
  std::optional<platform::DiskSpace> GetDiskSpace(char letter) override { return drives_.Space(letter); }
  bool IsHostRoot(char letter) override { return drives_.IsHostRoot(letter); }
  std::string DriveLabelFile(char letter) override { return drives_.LabelFile(letter); }
  std::string WindowsDir() override { return std::string(kWindowsDir); }
  std::string SystemDir() override { return std::string(kSystemDir); }
  // From HKLM\Software\Microsoft\Windows NT\CurrentVersion and ProductOptions.
  platform::VersionInfo Version() override;
  std::string ComputerName() override;
  std::uint32_t TickCount() override;
  std::string GetWallpaper() override { return parameters_.Wallpaper(); }
  bool SetWallpaper(const std::string& path) override { return parameters_.SetWallpaper(path); }
  std::optional<platform::LogFontA> GetIconFont() override { return parameters_.IconFont(); }
  bool SetIconFont(const platform::LogFontA& font) override { return parameters_.SetIconFont(font); }
  std::vector<std::string> ScreenFonts() override;

 private:
  const WinPaths& paths_;
  Drives drives_;
  registry::RegistryBackend& registry_;
  SystemParameters parameters_;
};

}  // namespace veltrix::machine
