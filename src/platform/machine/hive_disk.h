#pragma once
// The hive file on disk: what it was when read (to notice other writers) and
// the durable replacement of it (temporary file, flush, rename, flush folder).
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// A whole file in memory, read without first clearing the buffer.
struct FileBytes {
  std::unique_ptr<char[]> data;
  std::size_t size = 0;
  std::string_view View() const { return {data.get(), size}; }
};

// Reads the whole file; throws registry::ERegistryException on failure.
// `identity` receives the identity of the content read.
FileBytes ReadWholeFile(const std::filesystem::path& path, DiskIdentity& identity);

// Replaces `path` by the concatenation of `pieces`, so that a crash at any
// moment leaves the old or the new file. Keeps the old file's mode (and its
// owner when permitted). Returns the identity of the new file; throws
// registry::ERegistryException naming the file when it cannot be done.
DiskIdentity ReplaceFileDurably(const std::filesystem::path& path, const std::vector<std::string_view>& pieces);

// True when this process may replace the file: the file (when it exists) and
// its folder are writable for the effective user.
bool CanReplace(const std::filesystem::path& path);

}  // namespace veltrix::machine
