#pragma once
// Special folders (CSIDL ids as Windows numbers them) of the machine, read
// from the prefix's "User Shell Folders" (expanded) and "Shell Folders".
#include <map>
#include <string>

#include "machine/host/win_paths.h"
#include "platform/registry/registry_backend.h"

namespace veltrix::machine {

class SpecialFolders {
 public:
  SpecialFolders(const WinPaths& paths, registry::RegistryBackend& registry) : paths_(paths), registry_(registry) {}

  // The folder's Windows path without trailing backslash; with `create` the
  // folder is made when missing. "" when the id is unknown, the prefix names
  // no folder for it, or the folder does not exist and is not created.
  std::string Path(int csidl, bool create) const;

  // The variables "%NAME%" stands for in the prefix's folder values
  // (USERPROFILE, PUBLIC, ProgramData, SystemRoot, the Environment keys…).
  std::map<std::string, std::string> Variables() const;
  // Expands %NAME% from Variables(); unknown names are left as written.
  std::string Expand(const std::string& text) const;

 private:
  std::string Lookup(int csidl) const;

  const WinPaths& paths_;
  registry::RegistryBackend& registry_;
};

}  // namespace veltrix::machine
