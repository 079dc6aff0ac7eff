/*
 * Undoes one history entry from the command line and turns the outcome into messages on stderr and
 * an exit status. The entry is undone through a registry session, and the registry is saved only
 * after that session has ended. A refused entry returns before the save.
 */
#include "cli/undo_command.h"

#include <cstdio>
#include <string>

#include "app/final_save.h"
#include "cli/machine_history.h"
#include "history/history_store.h"
#include "history/undo.h"
#include "open/open_machine.h"
#include "platform/registry/registry_session.h"

namespace veltrix::cli {

namespace {

void Say(const std::string& text) {
  std::fflush(stdout);
  std::fprintf(stderr, "veltrix-cli: %s\n", text.c_str());
}

// Why entry `id` cannot be undone.
std::string NotUndoableReason(history::HistoryStore* store, std::uint64_t id) {
  const std::string entry = "history entry " + std::to_string(id);
  // Looks the entry up again to tell a missing one from one that was refused; without a store it
  // counts as missing.
  return store && store->Find(id) ? entry + " cannot be undone" : "there is no " + entry;
}

}  // namespace

int UndoCommand(const std::optional<std::filesystem::path>& machine_dir, std::uint64_t id, bool force) {
  auto opened = OpenMachineHistory(machine_dir);
  if (!opened) return 1;
  open::Machine* machine = opened->machine.get();
  history::HistoryStore* store = opened->store.get();
  history::UndoResult result;
  // Set beforehand so that a machine without a store takes the refusal path below and returns 2.
  result.status = history::UndoResult::Status::NotUndoable;
  if (store) {
    registry::RegistrySession session(machine->Registry());
    result = history::UndoEntry(session, *store, id, force);
  }
  if (store) {
    if (const std::string notice = store->TakeNotice(); !notice.empty()) Say(notice);
  }
  if (result.status == history::UndoResult::Status::NotUndoable) {
    Say(NotUndoableReason(store, id));
    return 2;
  }
  int status = 0;
  if (result.was_incomplete)
    Say("history entry " + std::to_string(id) + " was not marked complete; what it recorded was restored");
  if (!result.left.empty()) {
    std::string names;
    for (const auto& change : result.left) names += (names.empty() ? "" : ", ") + registry::ChangePlace(change);
    Say("left as they are, changed since history entry " + std::to_string(id) + ": " + names);
    status = 3;
  }
  // Checked after the values left alone, so a write error's 1 replaces their 3, as a failed save
  // does below.
  if (!result.error.empty()) {
    Say(std::string(registry::kRegistryWriteError) + result.error);
    status = 1;
  }
  if (const std::string unsaved = app::SaveAtEnd(machine->Registry()); !unsaved.empty()) {
    Say(unsaved);
    status = 1;
  }
  std::fflush(stdout);
  return status;
}

}  // namespace veltrix::cli
