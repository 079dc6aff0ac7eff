#pragma once
// veltrix-cli --undo N [--force]: undoes one entry of the machine's change
// history and says on stderr what it could not bring back.
#include <cstdint>
#include <filesystem>
#include <optional>

namespace veltrix::cli {

// Exit status: 0 when everything the entry recorded came back; 3 when values
// that changed since were left as they are; 2 for an entry that does not
// exist or cannot be undone; 1 when the machine cannot be used or its
// registry not saved.
int UndoCommand(const std::optional<std::filesystem::path>& machine, std::uint64_t id, bool force);

}  // namespace veltrix::cli
