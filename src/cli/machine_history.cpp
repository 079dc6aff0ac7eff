/*
 * Opens the chosen machine and pairs it with its change history, turning a failed open into one
 * stderr line and an empty result.
 */
#include "cli/machine_history.h"

#include <cstdio>
#include <exception>
#include <string>

#include "app/history_place.h"

namespace veltrix::cli {

std::optional<MachineHistory> OpenMachineHistory(const std::optional<std::filesystem::path>& dir) {
  MachineHistory opened;
  try {
    opened.machine = open::OpenMachine(dir);
  } catch (const std::exception& e) {
    std::fflush(stdout);
    std::fprintf(stderr, "veltrix-cli: cannot use the machine: %s\n", e.what());
    return std::nullopt;
  }
  const platform::Platform platform = opened.machine->View();
  const std::string path = app::HistoryFilePath(platform.shell, false);
  // Without a history path or file routines the machine is still returned, so callers must test
  // the store for null.
  if (!path.empty() && platform.files) opened.store = std::make_unique<history::HistoryStore>(*platform.files, path);
  return opened;
}

}  // namespace veltrix::cli
