// The search walk of the machine: each folder is an open descriptor, each
// subfolder is opened relative to its parent with O_NOFOLLOW, so a folder
// swapped for a link while the walk runs is never entered, and the listing's
// own entry types spare a stat per file.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "machine/host/dos_attributes.h"
#include "machine/host/safe_walk.h"
#include "machine/machine_files.h"

namespace veltrix::machine {
namespace fs = std::filesystem;

namespace {

class HostWalkFolder : public platform::WalkFolder {
 public:
  // Takes ownership of `fd`, an open folder at `host`.
  HostWalkFolder(int fd, fs::path host) : fd_(fd), host_(std::move(host)) { Read(); }
  ~HostWalkFolder() override {
    if (fd_ >= 0) ::close(fd_);
  }
  HostWalkFolder(const HostWalkFolder&) = delete;
  HostWalkFolder& operator=(const HostWalkFolder&) = delete;

  const std::vector<platform::WalkEntry>& Entries() override { return entries_; }

  std::optional<platform::FileEntry> Details(const platform::WalkEntry& entry) override {
    struct stat info {};
    if (::fstatat(fd_, entry.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    platform::FileEntry out;
    out.name = entry.name;
    out.attributes = DosAttributes(host_ / entry.name, entry.name, info);
    out.size = S_ISDIR(info.st_mode) ? 0 : static_cast<std::uint64_t>(info.st_size);
    out.write_time = info.st_mtim.tv_sec;
    return out;
  }

  std::unique_ptr<platform::WalkFolder> Open(const platform::WalkEntry& entry) override {
    if (!entry.is_folder) return nullptr;
    const int fd = ::openat(fd_, entry.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return Adopt(fd, host_ / entry.name);
  }

  // nullptr for a failed open or a folder on a pseudo file system.
  static std::unique_ptr<platform::WalkFolder> Adopt(int fd, fs::path host) {
    if (fd < 0) return nullptr;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISDIR(info.st_mode) || IsPseudoDevice(info.st_dev)) {
      ::close(fd);
      return nullptr;
    }
    return std::make_unique<HostWalkFolder>(fd, std::move(host));
  }

 private:
  void Read() {
    const int listing_fd = ::dup(fd_);
    if (listing_fd < 0) return;
    DIR* dir = ::fdopendir(listing_fd);
    if (dir == nullptr) {
      ::close(listing_fd);
      return;
    }
    while (dirent* d = ::readdir(dir)) {
      const std::string_view name = d->d_name;
      if (name == "." || name == "..") continue;
      bool folder = d->d_type == DT_DIR;
      if (d->d_type == DT_UNKNOWN) {
        struct stat info {};
        if (::fstatat(fd_, d->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        folder = S_ISDIR(info.st_mode);
      }
      entries_.push_back({std::string(name), folder});
    }
    ::closedir(dir);
  }

  int fd_;
  fs::path host_;
  std::vector<platform::WalkEntry> entries_;
};

}  // namespace

std::unique_ptr<platform::WalkFolder> MachineFiles::OpenWalk(const std::string& folder) {
  const auto host = QueryHost(folder);
  if (!host) return nullptr;
  // The location itself is what the user chose: a drive's link is looked through.
  return HostWalkFolder::Adopt(::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC), *host);
}

std::optional<std::uint32_t> MachineFiles::OwnAttributes(const std::string& path) {
  const auto host = QueryHost(path);
  if (!host) return std::nullopt;
  struct stat info {};
  if (::lstat(host->c_str(), &info) != 0) return std::nullopt;
  return DosAttributes(*host, host->filename().string(), info);
}

}  // namespace veltrix::machine
