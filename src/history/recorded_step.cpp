/*
 * Runs the caller's registry writes with recording on, then stores the entry, flushes the registry
 * and marks the entry complete, in that order.
 */
#include "history/recorded_step.h"

#include <chrono>
#include <utility>

namespace veltrix::history {

StepResult RunRecordedStep(registry::RegistrySession& reg, HistoryStore* store, Entry entry,
                           const std::function<void()>& body) {
  StepResult result;
  registry::ChangeRecorder recorder;
  try {
    registry::RecorderScope recording(reg, store ? &recorder : nullptr);
    registry::DeferredFlushes deferred(reg.Backend());
    body();
  } catch (const registry::ERegistryException& e) {
    result.error = e.what();
    // The failed write may have left its key open; what it wrote stays written.
    try {
      reg.CloseKey();
    } catch (const registry::ERegistryException&) {
    }
  }
  // Taken after the catch, so changes made before an error are kept too.
  entry.changes = recorder.Take();
  if (store && !entry.changes.empty()) {
    entry.time = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    result.entry = store->Begin(std::move(entry));
  }
  try {
    reg.Backend().Flush();
  } catch (const registry::ERegistryException& e) {
    result.save_error = e.what();
  }
  // An error in the body does not hold the mark back; a failed flush does, and the entry stays
  // incomplete.
  if (result.entry && result.save_error.empty()) store->MarkComplete(*result.entry);
  return result;
}

}  // namespace veltrix::history
