#include "machine/host/host_move.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

#include "machine/host/atomic_file.h"
#include "machine/host/safe_walk.h"

namespace veltrix::machine {
namespace fs = std::filesystem;

namespace {

bool CopyLink(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(from, ec);
  if (ec) return false;
  fs::remove(to, ec);
  fs::create_symlink(target, to, ec);
  return !ec;
}

bool CopyEntry(const fs::path& from, const fs::path& to, const struct stat& info) {
  if (S_ISLNK(info.st_mode)) return CopyLink(from, to);
  if (S_ISREG(info.st_mode)) return CopyFileAtomically(from, to);
  return false;  // devices, sockets and pipes are not moved across
}

// Copies a whole tree to a place that does not exist yet; links are copied
// as links.
bool CopyTree(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  if (!fs::create_directory(to, ec)) return false;
  bool ok = true;
  WalkHostTree(from, [&](const fs::path& relative, const HostEntry& entry) {
    if (entry.is_directory) {
      std::error_code dir_ec;
      ok = fs::create_directory(to / relative, dir_ec) && ok;
      return true;
    }
    ok = CopyEntry(from / relative, to / relative, entry.info) && ok;
    return false;
  });
  return ok;
}

}  // namespace

bool MoveHostPath(const fs::path& from, const fs::path& to) {
  struct stat source {};
  if (::lstat(from.c_str(), &source) != 0) return false;
  fs::path target = to;
  std::error_code ec;
  if (fs::is_directory(fs::symlink_status(to, ec))) target = to / from.filename();
  if (target == from) return true;
  if (::rename(from.c_str(), target.c_str()) == 0) return true;
  if (errno != EXDEV) return false;

  // Another file system: copy, and remove the source only when all arrived.
  if (S_ISDIR(source.st_mode)) {
    if (fs::exists(fs::symlink_status(target, ec))) return false;
    if (!CopyTree(from, target)) {
      fs::remove_all(target, ec);
      return false;
    }
    fs::remove_all(from, ec);  // removes links themselves, never their targets
    return !ec;
  }
  if (!CopyEntry(from, target, source)) return false;
  return ::unlink(from.c_str()) == 0;
}

}  // namespace veltrix::machine
