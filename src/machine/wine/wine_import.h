#pragma once
// Handing registry changes to the Wine that runs a prefix. While its
// wineserver runs it owns the registry in memory, so the changes go to it as
// a patch file imported by Wine's own `reg import`, run by the same Wine
// installation as the server (another Wine version cannot talk to it).
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace veltrix::machine {

struct RunningWine {
  pid_t server = 0;
  std::filesystem::path server_program;  // the wineserver executable
  std::filesystem::path loader;          // wine64 or wine beside it
};

// The wineserver serving the prefix (found through the lock its server
// folder holds) and the Wine loader installed beside it; nothing when no
// server runs or no loader is there.
std::optional<RunningWine> FindRunningWine(const std::filesystem::path& prefix);

// Imports `patch` (the bytes of a registry patch file) into the prefix
// through `wine`, waiting for it. Succeeds only when Wine says so; throws
// registry::ERegistryException with Wine's own words otherwise.
void ImportIntoRunningWine(const std::filesystem::path& prefix, const RunningWine& wine, const std::string& patch);

}  // namespace veltrix::machine
