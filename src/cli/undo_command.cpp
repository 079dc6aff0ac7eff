#include "cli/undo_command.h"

#include <cstdio>
#include <memory>
#include <string>

#include "app/final_save.h"
#include "app/history_place.h"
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

std::string ValuePath(const registry::RegChange& change) {
  return std::string(registry::RootName(change.root)) + "\\" + change.key + "\\" +
         (change.name.empty() ? "(Default)" : change.name);
}

// Why entry `id` cannot be undone.
std::string NotUndoableReason(history::HistoryStore* store, std::uint64_t id) {
  const std::string entry = "history entry " + std::to_string(id);
  if (store) {
    for (const auto& e : store->Entries()) {
      if (e.id == id) return entry + " cannot be undone";
    }
  }
  return "there is no " + entry;
}

}  // namespace

int UndoCommand(const std::optional<std::filesystem::path>& machine_dir, std::uint64_t id, bool force) {
  std::unique_ptr<open::Machine> machine;
  try {
    machine = open::OpenMachine(machine_dir);
  } catch (const std::exception& e) {
    Say(std::string("cannot use the machine: ") + e.what());
    return 1;
  }
  platform::Platform platform = machine->View();
  const std::string path = app::HistoryFilePath(platform.shell, false);
  std::unique_ptr<history::HistoryStore> store;
  if (!path.empty() && platform.files) store = std::make_unique<history::HistoryStore>(*platform.files, path);
  history::UndoResult result;
  result.status = history::UndoResult::Status::NotUndoable;
  if (store) {
    registry::RegistrySession session(machine->Registry());
    result = history::UndoEntry(session, *store, id, force);
  }
  if (store) {
    if (const std::string notice = store->TakeNotice(); !notice.empty()) Say(notice);
  }
  if (result.status == history::UndoResult::Status::NotUndoable) {
    Say(NotUndoableReason(store.get(), id));
    return 2;
  }
  int status = 0;
  if (result.was_incomplete)
    Say("history entry " + std::to_string(id) + " was not marked complete; what it recorded was restored");
  if (!result.left.empty()) {
    std::string names;
    for (const auto& change : result.left) names += (names.empty() ? "" : ", ") + ValuePath(change);
    Say("left as they are, changed since history entry " + std::to_string(id) + ": " + names);
    status = 3;
  }
  if (!result.error.empty()) {
    Say("Registry write error: " + result.error);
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
