/*
 * Derives the history file's path from the application-data folder the shell reports.
 */
#include "app/history_place.h"

#include "app/window_state.h"
#include "history/history_store.h"
#include "routines/routines.h"

namespace veltrix::app {

std::string HistoryFilePath(platform::Shell* shell, bool create) {
  // A null shell counts as no folder; trailing backslashes are stripped because the join below
  // adds its own.
  const std::string folder = shell ? routines::StripTrailingBackslashes(shell->SpecialFolder(CsidlAppData, create)) : "";
  return folder.empty() ? "" : folder + "\\" + std::string(history::HistoryFileName);
}

}  // namespace veltrix::app
