/*
 * Finds the wineserver that holds a prefix's lock and feeds it a registry patch through the Wine
 * loader beside it. FindRunningWine goes from socket folder to lock holder to executable to
 * loader, and its result tells ImportIntoRunningWine what to run. The import writes the patch to a
 * temporary file on one of the prefix's drives, runs the import tool on it and judges by the exit
 * status. A failed write, start or import ends in Refuse, which throws, and the temporary file is
 * removed on success and failure alike.
 */
#include "machine/wine/wine_import.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

#include "machine/hive/hive_disk.h"
#include "machine/host/process_starter.h"
#include "machine/host/win_paths.h"
#include "machine/wine/wine_server.h"
#include "platform/platform.h"
#include "platform/registry/registry_types.h"

namespace veltrix::machine {

namespace fs = std::filesystem;
using registry::ERegistryException;

namespace {

// Wine starting under load on a busy machine takes seconds; a minute more
// than that means it hangs.
constexpr auto kImportPatience = std::chrono::seconds(120);

// The process holding the server folder's lock: the wineserver itself.
std::optional<pid_t> LockHolder(const fs::path& lock_file) {
  const int fd = ::open(lock_file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct flock probe {};
  // Describes a write lock on the whole file, as a zero l_len reaches to its end. F_GETLK takes no
  // lock: it sets l_type to F_UNLCK when nothing conflicts, and otherwise fills in the holder's
  // process id.
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  const bool ok = ::fcntl(fd, F_GETLK, &probe) == 0;
  ::close(fd);
  // A holder without a usable process id, such as the -1 reported for open file description locks,
  // counts as none.
  if (!ok || probe.l_type == F_UNLCK || probe.l_pid <= 0) return std::nullopt;
  return probe.l_pid;
}

struct Outcome {
  int status = 0;
  std::string output;
};

[[noreturn]] void Refuse(const fs::path& prefix, const std::string& why) {
  throw ERegistryException("Wine is running on this prefix (" + prefix.string() +
                           ") and did not take Veltrix's changes: " + why);
}

// Runs the program and waits for it, collecting what it prints. The pipe is
// not read to its end: a process Wine starts may hold it long after.
Outcome RunAndWait(const fs::path& prefix, std::vector<std::string> args, const std::vector<std::string>& environment) {
  int out[2];
  // Close-on-exec keeps the pipe's own descriptors out of the child. The copies made at 1 and 2
  // below do not carry the flag, so they survive the exec.
  if (::pipe2(out, O_CLOEXEC) != 0) Refuse(prefix, std::strerror(errno));
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  std::vector<std::string> env = MergedEnvironment(environment);
  std::vector<char*> argv;
  // argv and envp point into the strings of args and env, which must not change before the spawn
  // returns.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  // posix_spawn returns the error number itself, so errno is not consulted here.
  if (spawned != 0) {
    ::close(out[0]);
    Refuse(prefix, "cannot start " + args[0] + ": " + std::strerror(spawned));
  }
  Outcome result;
  const auto give_up = std::chrono::steady_clock::now() + kImportPatience;
  bool ended = false;
  char buffer[4096];
  while (!ended) {
    pollfd p{out[0], POLLIN, 0};
    // Waits at most 50 ms, so that the child's exit and the deadline are checked even while it
    // prints nothing. Reading during the run also keeps a full pipe from blocking the child.
    if (::poll(&p, 1, 50) > 0) {
      const ssize_t n = ::read(out[0], buffer, sizeof buffer);
      if (n > 0) result.output.append(buffer, static_cast<std::size_t>(n));
    }
    const pid_t done = ::waitpid(pid, &result.status, WNOHANG);
    // With WNOHANG, 0 means the child still runs; an interrupted call is simply tried again.
    ended = done == pid || (done < 0 && errno != EINTR);
    if (!ended && std::chrono::steady_clock::now() > give_up) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &result.status, 0);
      ::close(out[0]);
      Refuse(prefix, args[0] + " did not finish");
    }
  }
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  // Collects what was still in the pipe when the child ended. The descriptor no longer blocks, so
  // an empty pipe ends the loop even if another process still holds the write end.
  for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, static_cast<std::size_t>(n));
  ::close(out[0]);
  std::erase(result.output, '\r');
  while (!result.output.empty() && (result.output.back() == '\n' || result.output.back() == ' ')) result.output.pop_back();
  return result;
}

// A place for the patch file that the prefix's Wine can see as a Windows path.
struct PatchFile {
  fs::path host;
  std::string windows;
  // An empty host means no file was created, so there is nothing to remove.
  ~PatchFile() {
    if (!host.empty()) ::unlink(host.c_str());
  }
};

// Tries the host's temporary folder, then the prefix's own, and uses the first that exists, maps
// to a drive and accepts a new file.
void WritePatch(const fs::path& prefix, const std::string& patch, PatchFile& file) {
  const WinPaths paths(prefix);
  std::error_code ec;
  for (const fs::path& folder : {fs::temp_directory_path(ec), prefix / "drive_c" / "windows" / "temp"}) {
    if (folder.empty() || !fs::is_directory(folder, ec)) continue;
    std::string windows;
    try {
      windows = paths.ToWindows(folder);
    } catch (const platform::PlatformError&) {
      continue;  // no drive of the prefix holds this folder
    }
    std::string name = (folder / "veltrix-changes-XXXXXX.reg").string();
    // The call replaces XXXXXX in place; 4 is the length of the ".reg" suffix it must leave alone.
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) continue;
    // Recorded before the write, so the file is removed even when writing throws.
    file.host = name;
    file.windows = windows + (windows.ends_with('\\') ? "" : "\\") + file.host.filename().string();
    try {
      WriteAll(fd, patch.data(), patch.size());
    } catch (const std::system_error& e) {
      ::close(fd);
      Refuse(prefix, "cannot write " + name + ": " + e.what());
    }
    ::close(fd);
    return;
  }
  Refuse(prefix, "no folder for the changes is on one of its drives");
}

}  // namespace

std::optional<RunningWine> FindRunningWine(const fs::path& prefix) {
  for (const auto& socket : WineServerSockets(prefix)) {
    const auto pid = LockHolder(socket.parent_path() / "lock");
    if (!pid) continue;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/" + std::to_string(*pid) + "/exe", ec);
    // The prefix match also accepts names with a suffix, such as "wineserver64".
    if (ec || !program.filename().string().starts_with("wineserver")) continue;
    for (const char* loader : {"wine64", "wine"}) {
      const fs::path candidate = program.parent_path() / loader;
      if (::access(candidate.c_str(), X_OK) == 0) return RunningWine{*pid, program, candidate};
    }
  }
  return std::nullopt;
}

void ImportIntoRunningWine(const fs::path& prefix, const RunningWine& wine, const std::string& patch) {
  // Must outlive the run below, because its destructor deletes the file Wine reads.
  PatchFile file;
  WritePatch(prefix, patch, file);
  // WINESERVER names the program of the server already running, and WINEDEBUG=-all silences debug
  // output, so the captured text is mostly the tool's own.
  const Outcome outcome = RunAndWait(prefix, {wine.loader.string(), "reg", "import", file.windows},
                                     {"WINEPREFIX=" + fs::absolute(prefix).lexically_normal().string(),
                                      "WINESERVER=" + wine.server_program.string(), "WINEDEBUG=-all"});
  // A child ended by a signal has no exit status and is refused as well, without a number in the
  // message.
  if (WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0) return;
  std::string why = outcome.output.empty() ? std::string("Wine's reg import failed") : outcome.output;
  if (WIFEXITED(outcome.status)) why += " (exit status " + std::to_string(WEXITSTATUS(outcome.status)) + ")";
  Refuse(prefix, why);
}

}  // namespace veltrix::machine
