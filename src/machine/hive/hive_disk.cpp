/*
 * Reads hive files through a descriptor that stays open and replaces them by writing a temporary
 * file and renaming it over the old one. A SourceFile remembers the identity it saw on opening,
 * and ReadAt and CopyRange compare it again before they use offsets into the file.
 * ReplaceFileDurably lets its callback fill the new file, typically with WriteAll and CopyRange;
 * these throw std::system_error, which it turns into a registry error naming the hive.
 */
#include "machine/hive/hive_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <system_error>

#include "machine/host/unique_fd.h"
#include "platform/registry/registry_types.h"

namespace veltrix::machine {

namespace {

using registry::ERegistryException;

constexpr std::size_t kCopyChunk = 1 << 20;

DiskIdentity FromStat(const struct stat& st) {
  return DiskIdentity{st.st_dev, st.st_ino, st.st_size, static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec};
}

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& path, int err) {
  throw ERegistryException(what + " " + path.string() + ": " + std::strerror(err));
}

}  // namespace

std::optional<DiskIdentity> IdentityOf(const std::filesystem::path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return FromStat(st);
}

SourceFile::SourceFile(const std::filesystem::path& path) : path_(path) {
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) Fail("Cannot read", path, errno);
  struct stat st;
  if (::fstat(fd_, &st) != 0) {
    // close may change errno, so it is saved first. The destructor does not run when a constructor
    // throws, hence the close by hand.
    const int err = errno;
    ::close(fd_);
    Fail("Cannot read", path, err);
  }
  identity_ = FromStat(st);
  ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

SourceFile::~SourceFile() { ::close(fd_); }

std::size_t SourceFile::ReadNext(char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno != EINTR) Fail("Cannot read", path_, errno);
  }
}

// Looks at the open descriptor, not the path: a new file renamed over the path passes, while a
// write into this one changes its size or time.
void SourceFile::CheckUnchanged() const {
  struct stat st;
  if (::fstat(fd_, &st) != 0 || !(FromStat(st) == identity_)) {
    throw ERegistryException("The registry file " + path_.string() +
                             " was rewritten by another program while Veltrix used it. "
                             "Reload the machine (restart Veltrix) and make the change again.");
  }
}

// pread leaves the file position alone, so ReadNext can go on where it was.
void SourceFile::ReadAt(char* buffer, std::size_t size, std::size_t offset) const {
  CheckUnchanged();
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::pread(fd_, buffer + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    // An end of file before `size` bytes are read is an error too, reported as EIO.
    if (n <= 0) Fail("Cannot read", path_, n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
}

std::string SourceFile::ReadRange(std::size_t begin, std::size_t end) const {
  std::string out(end - begin, '\0');
  ReadAt(out.data(), out.size(), begin);
  return out;
}

// Needs begin <= end. Both loops share offset and left, so the second takes over exactly where the
// first stopped.
void SourceFile::CopyRange(std::size_t begin, std::size_t end, int out) const {
  CheckUnchanged();
  auto offset = static_cast<off_t>(begin);
  std::size_t left = end - begin;
  // The kernel copies without passing the bytes through us where it can.
  while (left > 0) {
    // The null pointer makes the kernel write at out's own position and advance it.
    const ssize_t n = ::copy_file_range(fd_, &offset, out, nullptr, left, 0);
    if (n > 0) {
      left -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // These mean that the kernel cannot copy between these files; a result of 0 is left to the
    // pread loop, which copies the rest or reports EIO.
    if (n == 0 || errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP) break;
    throw std::system_error(errno, std::generic_category());
  }
  std::unique_ptr<char[]> buffer;
  while (left > 0) {
    if (!buffer) buffer = std::make_unique_for_overwrite<char[]>(kCopyChunk);
    const ssize_t n = ::pread(fd_, buffer.get(), std::min(left, kCopyChunk), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::system_error(n < 0 ? errno : EIO, std::generic_category());
    WriteAll(out, buffer.get(), static_cast<std::size_t>(n));
    offset += n;
    left -= static_cast<std::size_t>(n);
  }
}

void WriteAll(int fd, const char* data, std::size_t size) {
  // write may take only part of the data, so the loop goes on with the rest.
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw std::system_error(errno, std::generic_category());
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

WrittenFile ReplaceFileDurably(const std::filesystem::path& path, const std::function<void(int fd)>& write) {
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // In the same folder, because rename cannot cross file systems.
  std::string tmpl = (dir / ("." + path.filename().string() + ".veltrix-XXXXXX")).string();
  Fd f{::mkostemp(tmpl.data(), O_CLOEXEC)};
  if (f.fd < 0) Fail("Cannot save", path, errno);
  const std::filesystem::path tmp = tmpl;
  auto abandon = [&](int err) {
    ::unlink(tmp.c_str());
    Fail("Cannot save", path, err);
  };
  struct stat old;
  if (::stat(path.c_str(), &old) == 0) {
    // mkostemp gives mode 0600, so the old file's permission bits are copied over.
    if (::fchmod(f.fd, old.st_mode & 07777) != 0) abandon(errno);
    if (::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0)) {
      // Root editing a user's machine must not leave root-owned hives behind.
      if (::fchown(f.fd, old.st_uid, old.st_gid) != 0) abandon(errno);
    }
  } else if (::fchmod(f.fd, 0644) != 0) {
    abandon(errno);
  }
  try {
    write(f.fd);
  } catch (const std::system_error& e) {
    abandon(e.code().value());
  } catch (const ERegistryException&) {
    ::unlink(tmp.c_str());
    throw;
  }
  // The content must be on disk before the rename; otherwise a crash could leave the new name on
  // an incomplete file.
  if (::fsync(f.fd) != 0) abandon(errno);
  struct stat st;
  if (::fstat(f.fd, &st) != 0) abandon(errno);
  // A second descriptor keeps the inode in use while the first is closed, so that an error
  // reported only by close is still seen before the rename.
  Fd held{::fcntl(f.fd, F_DUPFD_CLOEXEC, 0)};
  if (held.fd < 0) abandon(errno);
  const int closed = ::close(f.fd);
  f.fd = -1;
  if (closed != 0) abandon(errno);
  if (::rename(tmp.c_str(), path.c_str()) != 0) abandon(errno);
  // Flushing the folder makes the rename itself last through a crash.
  Fd d{::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (d.fd < 0 || ::fsync(d.fd) != 0) Fail("Cannot flush the folder of", path, errno);
  return WrittenFile{FromStat(st), std::move(held)};
}

bool CanReplace(const std::filesystem::path& path) {
  const std::filesystem::path dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  // Making the temporary file and renaming it need write and search rights on the folder.
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
  if (::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) != 0) return true;  // will be created
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

}  // namespace veltrix::machine
