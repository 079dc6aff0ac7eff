#pragma once
// The machine's drives A..Z: their types and sizes.
#include <optional>
#include <string>

#include "machine/host/win_paths.h"
#include "platform/platform.h"
#include "platform/registry/registry_backend.h"

namespace veltrix::machine {

class Drives {
 public:
  Drives(const WinPaths& paths, registry::RegistryBackend& registry) : paths_(paths), registry_(registry) {}

  // NoRootDir for a letter without a drive or whose link leads nowhere;
  // otherwise the type HKLM\Software\Wine\Drives gives the letter ("cdrom",
  // "floppy", "network", "ramdisk", "hd"), and Fixed for a folder it does not name.
  platform::DriveType Type(char letter) const;
  // Total bytes and bytes free for the user; nothing when unreadable.
  std::optional<platform::DiskSpace> Space(char letter) const;
  // The drive's link leads to the host's root folder "/".
  bool IsHostRoot(char letter) const;
  // "X:\.windows-label", the file Wine reads the drive's label from when it
  // first looks at the drive; "" for a letter without a drive.
  std::string LabelFile(char letter) const;

 private:
  const WinPaths& paths_;
  registry::RegistryBackend& registry_;
};

}  // namespace veltrix::machine
