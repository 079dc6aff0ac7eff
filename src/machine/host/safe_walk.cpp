/*
 * Lists folders and walks trees while leaving out mounts that hold only kernel state.
 * ListHostFolder reads one folder, and Walk calls it again for each subfolder the visitor accepts;
 * links found on the way are reported but not entered. The checks share one process-wide mount
 * table, which maps device numbers to a pseudo flag and is filled when an unknown device is met.
 */
#include "machine/host/safe_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/sysmacros.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string_view>

namespace veltrix::machine {
namespace fs = std::filesystem;

namespace {

// File system types that hold no user files, only kernel state.
constexpr std::array<std::string_view, 21> kPseudoTypes = {
    "proc",     "sysfs",      "devtmpfs", "devpts",   "cgroup",     "cgroup2",  "debugfs",  "tracefs",
    "securityfs", "pstore",   "bpf",      "configfs", "fusectl",    "mqueue",   "hugetlbfs", "binfmt_misc",
    "efivarfs", "selinuxfs",  "nsfs",     "autofs",   "rpc_pipefs"};

bool IsPseudoType(std::string_view type) {
  for (auto t : kPseudoTypes) {
    if (t == type) return true;
  }
  return false;
}

// Devices of the mounted file systems and whether each is a pseudo one, read
// from the mount table; read again when an unknown device shows up.
class MountTable {
 public:
  // The lock is held across Reload, so Reload must not take it again: the mutex is not recursive.
  bool IsPseudo(dev_t dev) {
    std::lock_guard lock(mutex_);
    auto it = pseudo_.find(dev);
    if (it != pseudo_.end()) return it->second;
    Reload();
    it = pseudo_.find(dev);
    if (it != pseudo_.end()) return it->second;
    // Remembering the answer spares reading the mount table again for every later entry on this
    // device.
    pseudo_[dev] = false;  // not a mount of its own: an ordinary device
    return false;
  }

 private:
  void Reload() {
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
      // id parent major:minor root mountpoint options [optional…] - type source …
      std::istringstream fields(line);
      std::string id, parent, devno, word;
      fields >> id >> parent >> devno;
      // The number of optional fields varies, so words are skipped up to the lone dash and the
      // type is the next one. From "24 1 0:22 / /proc rw shared:5 - proc proc rw" this takes
      // device 0:22 and type proc.
      while (fields >> word && word != "-") {
      }
      std::string type;
      fields >> type;
      auto colon = devno.find(':');
      if (colon == std::string::npos || type.empty()) continue;
      unsigned major_no = 0, minor_no = 0;
      if (std::sscanf(devno.c_str(), "%u:%u", &major_no, &minor_no) != 2) continue;
      dev_t dev = makedev(major_no, minor_no);
      // A device mounted both ways (rare) counts as pseudo.
      pseudo_[dev] = pseudo_[dev] || IsPseudoType(type);
    }
  }

  std::mutex mutex_;
  std::map<dev_t, bool> pseudo_;
};

MountTable& Mounts() {
  static MountTable table;
  return table;
}

}  // namespace

bool IsPseudoDevice(dev_t device) { return Mounts().IsPseudo(device); }

bool IsPseudoFileSystem(const fs::path& folder) {
  struct stat st {};
  // A path that cannot be examined counts as not pseudo; ListHostFolder then gets nothing from
  // opendir and returns an empty list.
  if (::lstat(folder.c_str(), &st) != 0) return false;
  return Mounts().IsPseudo(st.st_dev);
}

std::vector<HostEntry> ListHostFolder(const fs::path& folder) {
  std::vector<HostEntry> entries;
  if (IsPseudoFileSystem(folder)) return entries;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return entries;
  const int dir_fd = ::dirfd(dir);
  while (dirent* d = ::readdir(dir)) {
    std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    HostEntry entry;
    entry.name = std::string(name);
    // Examines the name relative to the open folder and without following a link. An entry that
    // vanished since readdir is left out.
    if (::fstatat(dir_fd, d->d_name, &entry.info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    entry.is_symlink = S_ISLNK(entry.info.st_mode);
    entry.is_directory = S_ISDIR(entry.info.st_mode);
    // A folder with a pseudo file system mounted on it shows that mount's device, so the mount
    // point itself is missing from the list, not just its contents.
    if (entry.is_directory && Mounts().IsPseudo(entry.info.st_dev)) continue;
    entries.push_back(std::move(entry));
  }
  ::closedir(dir);
  return entries;
}

namespace {

void Walk(const fs::path& root, const fs::path& relative,
          const std::function<bool(const fs::path&, const HostEntry&)>& visit) {
  // At the top `relative` is empty, and joining it would add a trailing slash to root. The folder
  // is read and closed before the first visit, so a deep walk does not pile up open descriptors.
  for (const HostEntry& entry : ListHostFolder(relative.empty() ? root : root / relative)) {
    fs::path child = relative / entry.name;
    // The visitor comes first in the condition so that it sees files and links too, and a folder
    // before its contents.
    if (visit(child, entry) && entry.is_directory) Walk(root, child, visit);
  }
}

}  // namespace

void WalkHostTree(const fs::path& root, const std::function<bool(const fs::path&, const HostEntry&)>& visit) {
  Walk(root, fs::path(), visit);
}

}  // namespace veltrix::machine
