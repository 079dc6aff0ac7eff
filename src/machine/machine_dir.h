#pragma once
// Which folder is the machine, and making it ready: an existing Wine prefix
// is used as it is; a missing or empty folder becomes a fresh machine.
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace veltrix::machine {

// A folder that cannot serve as the machine; the text says why.
class MachineDirError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// First match: --machine DIR; $WINEPREFIX; $XDG_DATA_HOME/veltrix/machine,
// else ~/.local/share/veltrix/machine. Always an absolute path.
std::filesystem::path ChooseMachineDir(const std::optional<std::filesystem::path>& cli_dir);

// Veltrix's own machine: $XDG_DATA_HOME/veltrix/machine, else
// ~/.local/share/veltrix/machine.
std::filesystem::path DefaultMachineDir();

// $HOME, else the user's home folder from the password database.
std::filesystem::path HomeDir();

// True when `dir` holds the three hive files of a Wine prefix.
bool IsWinePrefix(const std::filesystem::path& dir);

// Makes `dir` a machine: a folder with hive files is used as it is; a
// missing or empty folder becomes a fresh machine; anything else raises
// MachineDirError and is left untouched.
void PrepareMachine(const std::filesystem::path& dir);

}  // namespace veltrix::machine
