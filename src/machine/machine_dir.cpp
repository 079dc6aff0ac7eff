/*
 * Settles which folder is the machine and gets it ready. Choosing yields just a path and creates
 * nothing; PrepareMachine then looks at the disk and accepts the folder, has a fresh machine built
 * in it, or throws.
 */
#include "machine/machine_dir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

#include "machine/fresh_machine.h"

namespace veltrix::machine {

namespace fs = std::filesystem;

namespace {

constexpr const char* kHiveNames[] = {"system.reg", "user.reg", "userdef.reg"};

}  // namespace

fs::path HomeDir() {
  // An empty HOME counts as unset. If the password database has no answer either, the current
  // folder is used.
  if (const char* home = std::getenv("HOME"); home && *home) return home;
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) return pw->pw_dir;
  return fs::current_path();
}

fs::path DefaultMachineDir() {
  // XDG base-directory rules ignore a relative XDG_DATA_HOME.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/') return fs::path(data) / "veltrix" / "machine";
  return HomeDir() / ".local" / "share" / "veltrix" / "machine";
}

bool IsWinePrefix(const fs::path& dir) {
  std::error_code ec;
  for (const char* hive : kHiveNames) {
    if (!fs::is_regular_file(dir / hive, ec)) return false;
  }
  return true;
}

fs::path ChooseMachineDir(const std::optional<fs::path>& cli_dir) {
  // A relative folder is resolved against the current directory at the time of the call.
  if (cli_dir && !cli_dir->empty()) return fs::absolute(*cli_dir);
  if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return fs::absolute(prefix);
  return DefaultMachineDir();
}

void PrepareMachine(const fs::path& dir) {
  std::error_code ec;
  const fs::file_status st = fs::status(dir, ec);
  if (!fs::exists(st)) {
    BuildFreshMachine(dir);
    return;
  }
  if (!fs::is_directory(st)) throw MachineDirError("The machine " + dir.string() + " is not a folder");
  for (const char* hive : kHiveNames) {
    // One hive is enough to accept the folder and keep a fresh machine from being built over it,
    // whereas IsWinePrefix wants all three.
    if (fs::exists(dir / hive, ec)) return;
  }
  if (fs::is_empty(dir, ec) && !ec) {
    BuildFreshMachine(dir);
    return;
  }
  throw MachineDirError("The folder " + dir.string() +
                        " is not empty and holds no Wine registry (system.reg, user.reg, userdef.reg); "
                        "Veltrix leaves it alone. Choose an empty folder or a Wine prefix.");
}

}  // namespace veltrix::machine
