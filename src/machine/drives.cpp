/*
 * Turns a drive letter into a host folder through paths_, then asks the file system or the
 * registry about it. Drives caches no answer itself, so each call starts again from the letter. A
 * letter without a target ends each method early with its own empty answer: NoRootDir, nullopt,
 * false or "".
 */
#include "machine/drives.h"

#include <sys/statvfs.h>

#include <array>
#include <cctype>
#include <utility>

#include "platform/registry/registry_text.h"

namespace veltrix::machine {
namespace fs = std::filesystem;
using platform::DriveType;

namespace {

constexpr std::string_view kDrivesKey = "Software\\Wine\\Drives";

constexpr std::array<std::pair<std::string_view, DriveType>, 5> kDriveTypeNames = {{
    {"hd", DriveType::Fixed},
    {"network", DriveType::Remote},
    {"floppy", DriveType::Removable},
    {"cdrom", DriveType::CdRom},
    {"ramdisk", DriveType::RamDisk},
}};

}  // namespace

DriveType Drives::Type(char letter) const {
  auto target = paths_.DriveTarget(letter);
  if (!target) return DriveType::NoRootDir;
  std::error_code ec;
  if (!fs::is_directory(*target, ec)) return DriveType::NoRootDir;
  if (auto key = registry_.Open(registry::Root::LocalMachine, kDrivesKey, registry::Access::Read)) {
    // Values are asked for with a lower-case letter, so 'D' looks up "d:".
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    if (auto value = key->QueryValue(std::string{lower, ':'})) {
      if (value->type == registry::ValueType::Sz || value->type == registry::ValueType::ExpandSz) {
        const std::string name = registry::DecodeRegString(value->data);
        for (const auto& [text, type] : kDriveTypeNames) {
          if (registry::SameName(name, text)) return type;
        }
      }
    }
  }
  // Also reached when the key or value is missing, is no string, or holds a name outside
  // kDriveTypeNames.
  return DriveType::Fixed;
}

std::optional<platform::DiskSpace> Drives::Space(char letter) const {
  auto target = paths_.DriveTarget(letter);
  if (!target) return std::nullopt;
  struct statvfs vfs {};
  if (::statvfs(target->c_str(), &vfs) != 0) return std::nullopt;
  platform::DiskSpace space;
  // Block counts are in units of f_frsize; widening first keeps the product in 64 bits.
  space.total = static_cast<std::uint64_t>(vfs.f_blocks) * vfs.f_frsize;
  // f_bavail leaves out the blocks reserved for root.
  space.free = static_cast<std::uint64_t>(vfs.f_bavail) * vfs.f_frsize;
  return space;
}

bool Drives::IsHostRoot(char letter) const {
  auto target = paths_.DriveTarget(letter);
  std::error_code ec;
  // Compares the files themselves, not the path text; an error counts as false.
  return target && fs::equivalent(*target, fs::path("/"), ec);
}

std::string Drives::LabelFile(char letter) const {
  if (!paths_.DriveTarget(letter)) return "";
  return std::string{letter, ':', '\\'} + ".windows-label";
}

}  // namespace veltrix::machine
