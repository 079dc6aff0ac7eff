#pragma once
// Creates a fresh machine: the three hives in Wine's format with the keys of
// the fresh-machine table, the drive links and the drive_c folders.
#include <filesystem>
#include <string>

namespace veltrix::machine {

// The name of the machine's user: the account running Veltrix, as Wine
// names the profile folder.
std::string MachineUserName();

// Builds a fresh machine at `dir`, which must not exist or be an empty
// folder. It is built beside `dir` and moved there in one step, so `dir`
// never holds half a machine. Throws std::runtime_error on failure.
void BuildFreshMachine(const std::filesystem::path& dir);

}  // namespace veltrix::machine
