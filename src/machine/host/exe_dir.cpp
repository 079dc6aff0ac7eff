/*
 * Finds the folder of files shipped with the program and brings a copy of it up to date. The
 * search takes the first candidate that is a real folder. Installing walks the source tree, makes
 * each folder before its contents and copies only the files that differ, so a repeated run costs
 * little more than the walk.
 */
#include "machine/host/exe_dir.h"

#include <sys/stat.h>

#include <cstdlib>
#include <system_error>

#include "machine/host/atomic_file.h"
#include "machine/host/safe_walk.h"

namespace veltrix::machine {
namespace fs = std::filesystem;

namespace {

// Looks at the entry itself, so a link to a folder does not count; a missing path is simply false.
bool IsFolder(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(fs::symlink_status(p, ec));
}

// A copy gets the time it was made, so it is normally newer than its source and is left alone
// until the source changes. A link or other non-regular entry counts as outdated.
bool Outdated(const fs::path& target, const struct stat& source) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return true;
  return info.st_size != source.st_size || info.st_mtim.tv_sec < source.st_mtim.tv_sec;
}

}  // namespace

fs::path FindResources() {
  if (const char* dir = std::getenv("VELTRIX_RESOURCES_DIR"); dir != nullptr && IsFolder(dir)) return dir;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const fs::path& candidate : {exe.parent_path() / "resources",
                                      exe.parent_path() / ".." / "share" / "veltrix" / "resources"}) {
      // The normal form drops the "..": /usr/bin/../share becomes /usr/share.
      if (IsFolder(candidate)) return candidate.lexically_normal();
    }
  }
#ifdef VELTRIX_RESOURCES_DIR
  if (IsFolder(VELTRIX_RESOURCES_DIR)) return VELTRIX_RESOURCES_DIR;
#endif
  return {};
}

bool InstallResources(const fs::path& resources, const fs::path& target) {
  std::error_code ec;
  fs::create_directories(target, ec);
  if (!IsFolder(target)) return false;
  bool ok = true;
  WalkHostTree(resources, [&](const fs::path& relative, const HostEntry& entry) {
    const fs::path to = target / relative;
    if (entry.is_directory) {
      std::error_code dir_ec;
      if (!IsFolder(to)) fs::create_directory(to, dir_ec);
      ok = ok && IsFolder(to);
      return IsFolder(to);
    }
    if (S_ISREG(entry.info.st_mode) && Outdated(to, entry.info)) {
      // The copy stands before `ok` so that one failure does not stop the remaining files from
      // being copied.
      ok = CopyFileAtomically(resources / relative, to) && ok;
    }
    return false;
  });
  return ok;
}

}  // namespace veltrix::machine
