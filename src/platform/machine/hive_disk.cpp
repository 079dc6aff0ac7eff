/*
 * Reads whole files and replaces them so that a crash leaves either the old content or the new,
 * not a mixture. ReplaceFileDurably writes a temporary file beside the target, flushes it, renames
 * it over the target and flushes the folder. Reading and replacing both report a DiskIdentity,
 * which a caller can compare with a later IdentityOf to notice a change. Failures to read or save
 * are thrown as ERegistryException.
 */
#include "platform/machine/hive_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>

#include "platform/registry/registry_types.h"

namespace veltrix::machine {

namespace {

using registry::ERegistryException;

DiskIdentity FromStat(const struct stat& st) {
  return DiskIdentity{st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
}

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err) {
  throw ERegistryException(what + " " + path.string() + ": " + std::strerror(err));
}

// Closes a descriptor on every path out of a scope.
struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// On false, errno still holds the reason, which the caller reports.
bool WriteAll(int fd, const std::vector<std::string_view>& pieces) {
  std::vector<iovec> iov;
  iov.reserve(pieces.size());
  for (auto p : pieces) {
    if (!p.empty()) iov.push_back(iovec{const_cast<char*>(p.data()), p.size()});
  }
  std::size_t i = 0;
  while (i < iov.size()) {
    // writev refuses more than IOV_MAX pieces in one call.
    const int batch = static_cast<int>(std::min<std::size_t>(iov.size() - i, IOV_MAX));
    ssize_t n = ::writev(fd, &iov[i], batch);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    auto done = static_cast<std::size_t>(n);
    while (i < iov.size() && done >= iov[i].iov_len) done -= iov[i++].iov_len;
    // A short write can end inside a piece. With pieces of 10 and 20 bytes and 15 written, the
    // first is skipped and the second goes on from its byte 5 with 15 left.
    if (i < iov.size() && done > 0) {
      iov[i].iov_base = static_cast<char*>(iov[i].iov_base) + done;
      iov[i].iov_len -= done;
    }
  }
  return true;
}

}  // namespace

std::optional<DiskIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FromStat(st);
}

FileBytes ReadWholeFile(const std::filesystem::path& path, DiskIdentity& identity) {
  Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
  if (f.fd < 0) Fail("Cannot read", path, errno);
  struct stat st;
  if (::fstat(f.fd, &st) != 0) Fail("Cannot read", path, errno);
  // Taken before the first read, so a change made during reading can still show as a different
  // identity later.
  identity = FromStat(st);
  FileBytes out;
  // The spare room lets the final read report the end of the file without growing the buffer, and
  // keeps the capacity above zero for an empty file, so doubling works.
  std::size_t capacity = static_cast<std::size_t>(st.st_size) + 4096;
  out.data = std::make_unique_for_overwrite<char[]>(capacity);
  for (;;) {
    if (out.size == capacity) {  // the file grew while we read it
      capacity *= 2;
      auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
      std::memcpy(bigger.get(), out.data.get(), out.size);
      out.data = std::move(bigger);
    }
    ssize_t n = ::read(f.fd, out.data.get() + out.size, capacity - out.size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) Fail("Cannot read", path, errno);
    if (n == 0) break;
    out.size += static_cast<std::size_t>(n);
  }
  return out;
}

DiskIdentity ReplaceFileDurably(const std::filesystem::path& path, const std::vector<std::string_view>& pieces) {
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // In the target's own folder, because rename cannot cross file systems.
  std::string tmpl = (dir / ("." + path.filename().string() + ".veltrix-XXXXXX")).string();
  Fd f{::mkostemp(tmpl.data(), O_CLOEXEC)};
  if (f.fd < 0) Fail("Cannot save", path, errno);
  const std::filesystem::path tmp = tmpl;
  // The error number is passed in by value, so unlink cannot overwrite it before it is reported.
  auto abandon = [&](int err) {
    ::unlink(tmp.c_str());
    Fail("Cannot save", path, err);
  };
  struct stat old;
  if (::stat(path.c_str(), &old) == 0) {
    if (::fchmod(f.fd, old.st_mode & 07777) != 0) abandon(errno);
    if (::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0)) {
      // Root editing a user's machine must not leave root-owned hives behind.
      if (::fchown(f.fd, old.st_uid, old.st_gid) != 0) abandon(errno);
    }
  } else if (::fchmod(f.fd, 0644) != 0) {
    abandon(errno);
  }
  if (!WriteAll(f.fd, pieces)) abandon(errno);
  // Must precede the rename, or a crash could leave the new name on content that never reached the
  // disk.
  if (::fsync(f.fd) != 0) abandon(errno);
  // Rename keeps inode, size and modification time, so this also describes the file under its
  // final name.
  struct stat st;
  if (::fstat(f.fd, &st) != 0) abandon(errno);
  if (::close(f.fd) != 0) {
    // Keeps the destructor from closing the same descriptor number a second time.
    f.fd = -1;
    abandon(errno);
  }
  f.fd = -1;
  if (::rename(tmp.c_str(), path.c_str()) != 0) abandon(errno);
  // The rename is itself a change to the folder and lasts through a crash only once the folder is
  // flushed.
  Fd d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd < 0 || ::fsync(d.fd) != 0) Fail("Cannot flush the folder of", path, errno);
  return FromStat(st);
}

bool CanReplace(const std::filesystem::path& path) {
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  if (::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) != 0) return true;  // will be created
  // The rename needs rights on the folder only; this check also respects a file marked read-only.
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace veltrix::machine
