#pragma once
// The one way the machine looks into folders: entries are examined without
// following symbolic links, a link is never taken for a folder, and mounts of
// pseudo file systems (proc, sysfs, devtmpfs, devpts, cgroup…) are left out.
// Every listing and every walk of the machine goes through here.
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace veltrix::machine {

struct HostEntry {
  std::string name;
  bool is_directory = false;  // a real folder, never a link to one
  bool is_symlink = false;
  struct stat info {};        // of the entry itself (lstat)
};

// True when the folder lies on a pseudo file system.
bool IsPseudoFileSystem(const std::filesystem::path& folder);
// True when the device (st_dev) is a mount of a pseudo file system.
bool IsPseudoDevice(dev_t device);

// The entries of one folder, "." and ".." excluded; empty when the folder
// cannot be read or lies on a pseudo file system.
std::vector<HostEntry> ListHostFolder(const std::filesystem::path& folder);

// Visits every entry below root, depth first, parents before children;
// `relative` is the entry's path from root. Return false from the visitor to
// keep the walk out of a folder.
void WalkHostTree(const std::filesystem::path& root,
                  const std::function<bool(const std::filesystem::path& relative, const HostEntry&)>& visit);

}  // namespace veltrix::machine
