#pragma once
// The hive file on disk: the file as read, kept open so that the bytes of
// untouched keys can be read again when needed; what the file was when read
// (to notice other writers); and its durable replacement (temporary file,
// flush, rename, flush the folder).
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "machine/host/unique_fd.h"

namespace veltrix::machine {

// Identity of a file's content as the file system shows it.
struct DiskIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  long long mtime_sec = 0;
  long mtime_nsec = 0;
  bool operator==(const DiskIdentity&) const = default;
};

// The identity of the file at `path` now; nullopt when it does not exist.
std::optional<DiskIdentity> IdentityOf(const std::filesystem::path& path);

// A hive file opened for reading and kept open. Writers replace hive files
// by renaming a new file over them, so the open file keeps the content it had;
// one that is rewritten in place is noticed and refused.
class SourceFile {
 public:
  // Throws registry::ERegistryException naming the file when it cannot be opened.
  explicit SourceFile(const std::filesystem::path& path);
  ~SourceFile();
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  const DiskIdentity& Identity() const { return identity_; }
  // Reads from the current position (sequential reading); 0 at the end.
  std::size_t ReadNext(char* buffer, std::size_t size);
  // Reads `size` bytes at `offset`, which the file must hold; throws when
  // the file was changed in place.
  void ReadAt(char* buffer, std::size_t size, std::size_t offset) const;
  // The bytes [begin, end); throws when the file was changed in place.
  std::string ReadRange(std::size_t begin, std::size_t end) const;
  // Appends the bytes [begin, end) to the file open as `out` at its position.
  void CopyRange(std::size_t begin, std::size_t end, int out) const;

 private:
  void CheckUnchanged() const;
  std::filesystem::path path_;
  int fd_ = -1;
  DiskIdentity identity_;
};

// Writes to an open file descriptor; throws std::system_error on failure.
void WriteAll(int fd, const char* data, std::size_t size);

// A file as this program wrote it, kept open: while it is held, no file
// written later on that file system can get its inode number, so its
// identity tells it apart from any other program's save (whose size and
// time, at the clock's coarse steps, may well be the same).
struct WrittenFile {
  DiskIdentity identity;
  Fd held;
};

// Replaces `path` by what `write` writes to the descriptor it is given, so
// that a crash at any moment leaves the old or the new file. Keeps the old
// file's mode (and its owner when permitted). Returns the new file; throws
// registry::ERegistryException naming the file when it cannot be done, and
// the old file stays.
WrittenFile ReplaceFileDurably(const std::filesystem::path& path, const std::function<void(int fd)>& write);

// True when this process may replace the file: the file (when it exists) and
// its folder are writable for the effective user.
bool CanReplace(const std::filesystem::path& path);

}  // namespace veltrix::machine
