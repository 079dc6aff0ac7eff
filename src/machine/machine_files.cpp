/*
 * Carries out file operations given as Windows paths on the host's own files. Each path is first
 * turned into a host path through paths_: questions go through QueryHost, which turns a refused
 * path into "nothing found", while changes call ToHost directly and let its PlatformError reach
 * the caller. Deleting, copying, writing and appending then ask IsReadOnlyFile, because the
 * Windows read-only attribute has to be enforced here before the host call is made. No state is
 * kept between calls, so each answer reflects the disk at that moment.
 */
#include "machine/machine_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "machine/host/atomic_file.h"
#include "machine/host/dos_attributes.h"
#include "machine/host/host_file.h"
#include "machine/host/safe_walk.h"

namespace veltrix::machine {
namespace fs = std::filesystem;
namespace Attr = platform::Attr;

namespace {

// The attributes a Windows path shows: a drive's link or a link the user
// named is looked through, as Windows looks through a mount point.
std::optional<std::uint32_t> AttributesOf(const fs::path& host) {
  struct stat info {};
  // Also fails for a link whose target is gone, so such a link has no attributes.
  if (::stat(host.c_str(), &info) != 0) return std::nullopt;
  return DosAttributes(host, host.filename().string(), info);
}

// False for a missing file, so a new one can be written, and for a folder, whatever its
// attributes; callers that must refuse folders test for them separately.
bool IsReadOnlyFile(const fs::path& host) {
  auto attributes = AttributesOf(host);
  return attributes && (*attributes & Attr::ReadOnly) && !(*attributes & Attr::Directory);
}

}  // namespace

std::optional<fs::path> MachineFiles::QueryHost(const std::string& path) const {
  try {
    return paths_.ToHost(path);
  } catch (const platform::PlatformError&) {
    return std::nullopt;
  }
}

std::optional<std::uint32_t> MachineFiles::Attributes(const std::string& path) {
  auto host = QueryHost(path);
  return host ? AttributesOf(*host) : std::nullopt;
}

bool MachineFiles::SetAttributes(const std::string& path, std::uint32_t attributes) {
  return SetDosAttributes(paths_.ToHost(path), attributes);
}

std::vector<platform::FileEntry> MachineFiles::List(const std::string& folder) {
  std::vector<platform::FileEntry> entries;
  const auto query = QueryHost(folder);
  if (!query) return entries;
  const fs::path& host = *query;
  for (const HostEntry& entry : ListHostFolder(host)) {
    platform::FileEntry out;
    out.name = entry.name;
    out.attributes = DosAttributes(host / entry.name, entry.name, entry.info);
    out.size = entry.is_directory ? 0 : static_cast<std::uint64_t>(entry.info.st_size);
    out.write_time = entry.info.st_mtim.tv_sec;
    entries.push_back(std::move(out));
  }
  return entries;
}

bool MachineFiles::DeleteFile(const std::string& path) {
  const fs::path host = paths_.ToHost(path);
  struct stat info {};
  // lstat looks at the link itself: a link to a folder is not S_ISDIR here, and unlink removes the
  // link, leaving the folder alone.
  if (::lstat(host.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
  // Links skip this test because IsReadOnlyFile follows them and would judge the target instead.
  if (!S_ISLNK(info.st_mode) && IsReadOnlyFile(host)) return false;
  return ::unlink(host.c_str()) == 0;
}

bool MachineFiles::CreateDirectory(const std::string& path) {
  const fs::path host = paths_.ToHost(path);
  std::error_code ec;
  fs::create_directories(host, ec);
  // The folder's presence decides, not the result of create_directories, which is false when
  // nothing had to be made. An existing folder thus counts as success, a file of that name as
  // failure.
  return fs::is_directory(host, ec);
}

bool MachineFiles::CopyFile(const std::string& from, const std::string& to, bool fail_if_exists) {
  const fs::path source = paths_.ToHost(from);
  const fs::path target = paths_.ToHost(to);
  std::error_code ec;
  // symlink_status does not follow links, so even a dangling link at the target counts as existing
  // for fail_if_exists.
  if (fs::exists(fs::symlink_status(target, ec))) {
    if (fail_if_exists || IsReadOnlyFile(target) || fs::is_directory(target, ec)) return false;
  }
  return CopyFileAtomically(source, target);
}

std::optional<std::string> MachineFiles::ReadFile(const std::string& path) {
  const auto host = QueryHost(path);
  std::error_code ec;
  // Folders, pipes and devices are turned away before anything is opened; a link to a regular file
  // passes.
  if (!host || !fs::is_regular_file(*host, ec)) return std::nullopt;
  return ReadHostFile(*host);
}

std::optional<std::string> MachineFiles::ReadFilePart(const std::string& path, std::uint64_t offset,
                                                      std::size_t length) {
  const auto host = QueryHost(path);
  std::error_code ec;
  if (!host || !fs::is_regular_file(*host, ec)) return std::nullopt;
  return ReadHostFilePart(*host, offset, length);
}

bool MachineFiles::WriteFile(const std::string& path, const std::string& data) {
  const fs::path host = paths_.ToHost(path);
  std::error_code ec;
  if (fs::is_directory(host, ec) || IsReadOnlyFile(host)) return false;
  return WriteFileAtomically(host, data);
}

bool MachineFiles::AppendFile(const std::string& path, const std::string& data) {
  const fs::path host = paths_.ToHost(path);
  if (IsReadOnlyFile(host)) return false;
  return AppendFileDurably(host, data);
}

std::optional<std::uint64_t> MachineFiles::FileSize(const std::string& path) {
  const auto host = QueryHost(path);
  struct stat info {};
  // A folder has no size here, whereas List gives it 0.
  if (!host || ::stat(host->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

std::string MachineFiles::FullPath(const std::string& path) { return NormalizeWindowsPath(path); }

}  // namespace veltrix::machine
