#pragma once
// A step that changes the registry and is kept in the history (an Apply, an
// undo): its changes are recorded as the session makes them, with the
// back-end's saves held back; the entry is written before the changes are
// saved and marked complete once they are. A kill at any moment leaves no
// change without its entry.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "history/history_entry.h"
#include "history/history_store.h"
#include "platform/registry/registry_session.h"

namespace veltrix::history {

struct StepResult {
  std::optional<std::uint64_t> entry;  // nothing when nothing changed or nothing is recorded
  std::string error;                   // the registry error that ended the step, "" when none
  std::string save_error;              // why its changes could not be saved, "" when they were
};

// Runs `body` as one recorded step. `entry` says when, which page and which
// action; its changes are what `body` made. A registry error in `body` ends
// it; what it wrote before still lands and is recorded. `store` nullptr:
// nothing is recorded.
StepResult RunRecordedStep(registry::RegistrySession& reg, HistoryStore* store, Entry entry,
                           const std::function<void()>& body);

}  // namespace veltrix::history
