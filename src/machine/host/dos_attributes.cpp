/*
 * Translates between Windows attribute bits and what the host stores: the file type, the write
 * permissions, the name and one extended attribute. Reading combines these sources afresh on each
 * call. Setting changes only the permissions and the extended attribute, so a name with a leading
 * dot reads as hidden whatever was set.
 */
#include "machine/host/dos_attributes.h"

#include <sys/xattr.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace veltrix::machine {
namespace {

constexpr const char* kDosAttrib = "user.DOSATTRIB";
constexpr std::uint32_t kStoredBits = platform::Attr::Hidden | platform::Attr::System;

std::uint32_t StoredBits(const std::filesystem::path& path) {
  char buffer[64] = {};
  ssize_t n = ::getxattr(path.c_str(), kDosAttrib, buffer, sizeof buffer - 1);
  // A missing attribute, a file system without support and a text too long for the buffer all
  // count as no stored bits.
  if (n <= 0) return 0;
  buffer[n] = '\0';
  // Base 16 accepts the text with or without its 0x. The mask keeps other stored bits from
  // overriding those derived from the file.
  return static_cast<std::uint32_t>(std::strtoul(buffer, nullptr, 16)) & kStoredBits;
}

}  // namespace

std::uint32_t DosAttributes(const std::filesystem::path& path, const std::string& name, const struct stat& info) {
  using namespace platform;
  std::uint32_t attributes = 0;
  if (S_ISLNK(info.st_mode)) {
    // Listed as Windows lists a link: the kind of its target, plus the bit
    // that keeps every walk out of it.
    struct stat target {};
    const bool folder = ::stat(path.c_str(), &target) == 0 && S_ISDIR(target.st_mode);
    return Attr::ReparsePoint | (folder ? Attr::Directory : Attr::Archive) | (name.starts_with(".") ? Attr::Hidden : 0u);
  }
  attributes |= S_ISDIR(info.st_mode) ? Attr::Directory : Attr::Archive;
  // A single write bit for anyone is enough to make it writable: 0444 is read-only, 0644 is not.
  if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= Attr::ReadOnly;
  if (name.starts_with(".")) attributes |= Attr::Hidden;
  attributes |= StoredBits(path);
  return attributes;
}

bool SetDosAttributes(const std::filesystem::path& path, std::uint32_t attributes) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || S_ISLNK(info.st_mode)) return false;
  mode_t mode = info.st_mode & 07777;
  if (attributes & platform::Attr::ReadOnly) {
    mode &= static_cast<mode_t>(~(S_IWUSR | S_IWGRP | S_IWOTH));
  } else if ((mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    // Gives write permission back to the owner alone, so 0444 becomes 0644. A mode that already
    // has a write bit is left as it is.
    mode |= S_IWUSR;
  }
  if (mode != (info.st_mode & 07777) && ::chmod(path.c_str(), mode) != 0) return false;

  const std::uint32_t stored = attributes & kStoredBits;
  if (stored == 0) {
    // Nothing to remove, or no support for such attributes, already means that no bits are stored.
    if (::removexattr(path.c_str(), kDosAttrib) != 0 && errno != ENODATA && errno != ENOTSUP) return false;
    return true;
  }
  char text[16];
  int n = std::snprintf(text, sizeof text, "0x%x", static_cast<unsigned>(stored));
  return ::setxattr(path.c_str(), kDosAttrib, text, static_cast<std::size_t>(n), 0) == 0;
}

}  // namespace veltrix::machine
