#pragma once
// Windows paths of the machine and the host paths behind them. A drive is a
// symbolic link dosdevices/x: in the machine folder; "X:\a\b" is that link's
// target plus a/b, each component matched case-insensitively when the exact
// name does not exist. A host path maps back through the drive whose target
// is its longest prefix.
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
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

  // Has `fill` make `windows_folder` (given its host path) the first time
  // any path in it, or any folder above it, is mapped to the host: a folder
  // filled only when something looks into it. Filled once, even when threads
  // look at the same time; a folder on a drive the machine lacks is skipped.
  void FillOnFirstLook(std::string_view windows_folder, std::function<void(const std::filesystem::path&)> fill);
  // Throws platform::PlatformError when no drive holds the host path.
  std::string ToWindows(const std::filesystem::path& host_path) const;
  // The same for a host path handed in from outside (dropped on the window,
  // named in a script): "" when no drive holds it.
  std::string WindowsPathOf(const std::filesystem::path& host_path) const;

 private:
  struct LazyFolder {
    std::string folder;  // normalized
    std::function<void(const std::filesystem::path&)> fill;
    std::once_flag once;
    std::atomic<bool> filled{false};
  };
  std::filesystem::path MapToHost(const std::filesystem::path& drive, const std::string& normal) const;
  void FillIfLooked(const std::string& normal) const;

  std::filesystem::path machine_dir_;
  std::shared_ptr<LazyFolder> lazy_;
};

}  // namespace veltrix::machine
