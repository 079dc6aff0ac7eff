#pragma once
// Windows paths of the machine and the host paths behind them. A drive is a
// symbolic link dosdevices/x: in the machine folder; "X:\a\b" is that link's
// target plus a/b, each component matched case-insensitively when the exact
// name does not exist. A host path maps back through the drive whose target
// is its longest prefix.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix::machine {

// "c:/a/./b/../c" -> "C:\a\c": separators, "." and "..", the drive letter in
// upper case, no trailing backslash except on a drive root. Throws
// platform::PlatformError for a path that names no drive (relative, UNC).
std::string NormalizeWindowsPath(std::string_view path);

class WinPaths {
 public:
  explicit WinPaths(std::filesystem::path machine_dir);

  const std::filesystem::path& MachineDir() const { return machine_dir_; }
  std::filesystem::path DosDevices() const { return machine_dir_ / "dosdevices"; }

  // The folder a drive letter stands for (the link's target, resolved against
  // dosdevices when relative); nothing when the machine has no such drive.
  std::optional<std::filesystem::path> DriveTarget(char letter) const;
  // Letters A..Z that have a drive link, in order.
  std::vector<char> DriveLetters() const;

  // Throws platform::PlatformError when the path names no drive of the machine.
  std::filesystem::path ToHost(std::string_view windows_path) const;
  // Throws platform::PlatformError when no drive holds the host path.
  std::string ToWindows(const std::filesystem::path& host_path) const;

 private:
  std::filesystem::path machine_dir_;
};

}  // namespace veltrix::machine
