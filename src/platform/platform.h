#pragma once
// The platform seam under the pages: files, shell, system facts and the
// single-instance lock, with Windows path semantics. Implemented by the Linux
// machine (a Wine prefix), the Windows back-end and test doubles. All paths
// here are Windows paths ("C:\\windows\\system32"), UTF-8 encoded.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/registry/registry_backend.h"

namespace veltrix::platform {

// File attribute bits as Windows numbers them.
namespace Attr {
inline constexpr std::uint32_t ReadOnly = 0x01;
inline constexpr std::uint32_t Hidden = 0x02;
inline constexpr std::uint32_t System = 0x04;
inline constexpr std::uint32_t VolumeLabel = 0x08;
inline constexpr std::uint32_t Directory = 0x10;
inline constexpr std::uint32_t Archive = 0x20;
// A symbolic link or junction. List reports a link with this bit, plus
// Directory when it points at a folder, as Windows does; walks never descend
// into such an entry, and DeleteFile removes the link itself.
inline constexpr std::uint32_t ReparsePoint = 0x400;
}  // namespace Attr

struct FileEntry {
  std::string name;  // the entry's own name, not the full path
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::int64_t write_time = 0;  // Unix seconds
};

// A path that names no drive of the machine, or an OLE-style failure of a
// shell object; carries the text the user sees.
class PlatformError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One entry of a folder opened for a search walk: its name and whether it is
// a real folder (a link to a folder is not one), known from the listing alone.
struct WalkEntry {
  std::string name;
  bool is_folder = false;
};

// A folder opened for a search walk. Listing names first and reading an
// entry's details only when asked keeps a walk over many files cheap.
class WalkFolder {
 public:
  virtual ~WalkFolder() = default;
  // The entries in the platform's listing order, "." and ".." left out.
  virtual const std::vector<WalkEntry>& Entries() = 0;
  // Attributes, size and write time of one of Entries(); nothing when it has gone.
  virtual std::optional<FileEntry> Details(const WalkEntry& entry) = 0;
  // A subfolder among Entries(), opened in turn; nullptr when it cannot be
  // read, is no longer a real folder, or lies on a pseudo file system.
  virtual std::unique_ptr<WalkFolder> Open(const WalkEntry& entry) = 0;
};

class Files {
 public:
  virtual ~Files() = default;
  virtual std::optional<std::uint32_t> Attributes(const std::string& path) = 0;
  virtual bool SetAttributes(const std::string& path, std::uint32_t attributes) = 0;
  // Every entry of a folder, hidden and system ones included, without "." and
  // "..". Never follows a symbolic link out of the folder: a link is listed
  // with Attr::ReparsePoint, never as the folder or file it points at. Mounts
  // of pseudo file systems (proc, sysfs, devpts…) are left out.
  virtual std::vector<FileEntry> List(const std::string& folder) = 0;
  virtual bool DeleteFile(const std::string& path) = 0;
  virtual bool CreateDirectory(const std::string& path) = 0;  // with missing parents
  virtual bool CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) = 0;
  virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
  // Up to `length` bytes of a file from `offset`, fewer at its end; nothing
  // when it cannot be read. This form reads the whole file; back-ends read
  // only the part.
  virtual std::optional<std::string> ReadFilePart(const std::string& path, std::uint64_t offset, std::size_t length) {
    auto data = ReadFile(path);
    if (!data || offset >= data->size()) return data ? std::optional<std::string>(std::string()) : std::nullopt;
    return data->substr(static_cast<std::size_t>(offset), length);
  }
  // Writes the whole file durably (temporary file, flush, rename).
  virtual bool WriteFile(const std::string& path, const std::string& data) = 0;
  // Adds `data` at the end of a file (made when missing) and returns once it
  // is on disk. Refused when the path is a symbolic link, a folder or a
  // read-only file.
  virtual bool AppendFile(const std::string& path, const std::string& data) = 0;
  // A file's size in bytes; nothing when it is not a file. This form reads
  // the whole file; back-ends ask the file system.
  virtual std::optional<std::uint64_t> FileSize(const std::string& path) {
    auto data = ReadFile(path);
    return data ? std::optional<std::uint64_t>(data->size()) : std::nullopt;
  }
  virtual std::string FullPath(const std::string& path) = 0;
  // A folder opened for a search walk; nullptr when it cannot be read. This
  // form rests on List(); a back-end may read folders more cheaply.
  virtual std::unique_ptr<WalkFolder> OpenWalk(const std::string& folder);
  // The attributes of the entry itself: a link is not looked through but
  // reported with Attr::ReparsePoint. This form asks Attributes().
  virtual std::optional<std::uint32_t> OwnAttributes(const std::string& path) { return Attributes(path); }
};

struct IconImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;  // width*height pixels, row 0 at the top
};

// What the shell was asked to open or run; reported by front ends that only
// show it (the CLI's --dry-launch).
struct LaunchRequest {
  std::string verb;        // "open", "run", "applet", "properties", "about"
  std::string target;      // file, URL, command line or module
  std::string parameters;  // may be empty
};

class Shell {
 public:
  virtual ~Shell() = default;
  virtual bool Recycle(const std::string& path) = 0;                         // to the Recycle Bin, silently
  virtual bool Move(const std::string& from, const std::string& to) = 0;     // silently, no confirmation
  virtual std::string SpecialFolder(int csidl, bool create) = 0;            // "" when unknown
  // Opens a file or URL, or runs a command line; throws PlatformError with a
  // clear message when it cannot (e.g. Wine is needed and missing).
  virtual void Launch(const LaunchRequest& request) = 0;
  virtual bool RunControlPanelApplet(const std::string& module) = 0;
  virtual bool ShowFileProperties(const std::string& path, const std::string& page) = 0;
  // An icon of an .ico, .exe, .dll, .cpl or .ocx file: index >= 0 counts the
  // module's icons in order, a negative index is minus a resource id.
  virtual std::optional<IconImage> LoadIcon(const std::string& module, int index) = 0;
  // The target of a .lnk file; throws PlatformError when it cannot be read.
  virtual std::string ResolveShortcut(const std::string& lnk) = 0;
};

enum class DriveType : std::uint32_t { Unknown = 0, NoRootDir = 1, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6 };

struct DiskSpace {
  std::uint64_t total = 0;
  std::uint64_t free = 0;
};

struct VersionInfo {
  std::uint32_t major = 0, minor = 0, build = 0, platform_id = 2;
  std::string csd_version;   // service pack text
  std::string product_name;  // "Microsoft Windows XP"
  // As the extended version query numbers them: 1 workstation, 2 domain
  // controller, 3 server; suite bits such as 0x200 (personal, "Home Edition").
  std::uint8_t product_type = 1;
  std::uint16_t suite_mask = 0;
};

// The icon-title font as a 60-byte single-byte LOGFONT record; the face name
// (bytes 28..59) is in the ANSI code page, Windows-1252.
using LogFontA = std::vector<std::uint8_t>;

class System {
 public:
  virtual ~System() = default;
  virtual DriveType GetDriveType(char letter) = 0;
  // The letters of the fixed drives, A to Z.
  std::vector<char> FixedDrives() {
    std::vector<char> letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      if (GetDriveType(letter) == DriveType::Fixed) letters.push_back(letter);
    }
    return letters;
  }
  virtual std::optional<DiskSpace> GetDiskSpace(char letter) = 0;
  // A drive that is the host's own root folder (Wine's Z: is the whole Linux
  // system, not a Windows disk): listed like the others, but never chosen by
  // default, and no page writes or removes files at its root on its own
  // initiative. Only the Linux machine has such drives.
  virtual bool IsHostRoot(char /*letter*/) { return false; }
  // Where the system takes a drive's label from a file in the drive's root
  // (Wine reads a folder drive's label from ".windows-label": the label in
  // UTF-8 on one line), that file's path; "" where the system keeps the
  // label itself, as Windows does.
  virtual std::string DriveLabelFile(char /*letter*/) { return ""; }
  virtual std::string WindowsDir() = 0;  // no trailing backslash
  virtual std::string SystemDir() = 0;
  virtual VersionInfo Version() = 0;
  virtual std::string ComputerName() = 0;
  virtual std::uint32_t TickCount() = 0;
  virtual std::string GetWallpaper() = 0;
  // The setters save to the user profile; a refused save raises ERegistryException,
  // a wallpaper path the system cannot take whole PlatformError (never cut).
  virtual bool SetWallpaper(const std::string& path) = 0;
  virtual std::optional<LogFontA> GetIconFont() = 0;
  virtual bool SetIconFont(const LogFontA& font) = 0;
  virtual std::vector<std::string> ScreenFonts() = 0;
};

class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // True for the first holder; false when another copy already runs.
  virtual bool Acquire(const std::string& name) = 0;
};

// Starting Veltrix with the user's desktop session, where the machine's own
// Run value cannot start it (a Wine prefix cannot start a Linux program).
class SessionStart {
 public:
  virtual ~SessionStart() = default;
  virtual bool Enabled() = 0;
  // Empty when done; otherwise the reason, for the user.
  virtual std::string Enable() = 0;
  virtual std::string Disable() = 0;
};

// Everything the application needs from the machine it runs on.
struct Platform {
  registry::RegistryBackend* registry = nullptr;
  Files* files = nullptr;
  Shell* shell = nullptr;
  System* system = nullptr;
  InstanceLock* instance_lock = nullptr;
  std::string exe_dir;  // the program's folder on the machine, no trailing backslash
  // The program file's full path as the system reports it; "" where it has
  // no path on the machine.
  std::string program_file{};
  // Where starting with the session replaces the Run value; nullptr on Windows.
  SessionStart* session_start = nullptr;
};

}  // namespace veltrix::platform
