/*
 * Replaces, copies and appends to files so that success is reported only after the data has been
 * flushed. Writing and copying share one routine, which takes a callback to fill a temporary file
 * and then renames it over the target; until that rename the old file is untouched. Appending
 * works on the file in place and flushes the folder only when it made the file.
 */
#include "machine/host/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <string>

namespace veltrix::machine {
namespace fs = std::filesystem;

namespace {

// write may take only part of the data or be interrupted by a signal, so this goes on from where
// the last call stopped.
bool WriteAll(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Makes a new or renamed folder entry durable where possible. Its failure is not reported, as the
// file itself is already in place.
void SyncFolder(const fs::path& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
}

// Creates the temporary file (the umask applies to a new file's mode), lets
// `fill` write it, then puts it in place. A mode of 0 keeps the default.
bool Replace(const fs::path& path, mode_t mode, const std::function<bool(int)>& fill) {
  static std::atomic<unsigned> counter{0};
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    // The process id separates running processes and the counter separates calls within one, as in
    // .a.txt.123.0.tmp. The name lies in the target's folder because rename cannot cross file
    // systems.
    temp = (folder / ("." + path.filename().string() + "." + std::to_string(::getpid()) + "." +
                      std::to_string(counter++) + ".tmp"))
               .string();
    // O_EXCL makes an existing name fail instead of being reused; the loop then tries the next
    // counter value.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  // fchmod is needed because the umask has already cut the mode given to open. The fsync must come
  // before the rename, or a crash could leave the new name on data that never reached the disk.
  bool ok = (mode == 0 || ::fchmod(fd, mode) == 0) && fill(fd) && ::fsync(fd) == 0;
  // close stands first so that it runs even after a failure.
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

// The mode of the file being replaced, so rewriting keeps it; 0 for a new file.
mode_t ExistingMode(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) return info.st_mode & 07777;
  return 0;
}

}  // namespace

bool WriteFileAtomically(const fs::path& path, std::string_view data) {
  return Replace(path, ExistingMode(path), [&](int fd) { return WriteAll(fd, data.data(), data.size()); });
}

bool CopyFileAtomically(const fs::path& from, const fs::path& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info {};
  // Checks the open descriptor rather than the path, so the file examined is the one that is read.
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return false;
  }
  bool ok = Replace(to, info.st_mode & 07777, [&](int out) {
    char buffer[1 << 16];
    for (;;) {
      ssize_t n = ::read(in, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return false;
      if (n == 0) return true;
      if (!WriteAll(out, buffer, static_cast<std::size_t>(n))) return false;
    }
  });
  ::close(in);
  return ok;
}

bool AppendFileDurably(const fs::path& path, std::string_view data) {
  bool made = false;
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    // The first open leaves out O_CREAT so that `made` is true only for a file created here, whose
    // folder entry needs flushing too.
    fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    made = fd >= 0;
  }
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && WriteAll(fd, data.data(), data.size()) &&
            ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && made) SyncFolder(path.has_parent_path() ? path.parent_path() : fs::path("."));
  return ok;
}

}  // namespace veltrix::machine
