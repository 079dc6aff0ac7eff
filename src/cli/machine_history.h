#pragma once
// The chosen machine with its change history, for the options that read,
// undo or export it.
#include <filesystem>
#include <memory>
#include <optional>

#include "history/history_store.h"
#include "open/open_machine.h"

namespace veltrix::cli {

struct MachineHistory {
  std::unique_ptr<open::Machine> machine;
  std::unique_ptr<history::HistoryStore> store;  // nullptr: the machine keeps none
};

// Nothing, with the reason said on stderr, when the machine cannot be used.
std::optional<MachineHistory> OpenMachineHistory(const std::optional<std::filesystem::path>& dir);

}  // namespace veltrix::cli
