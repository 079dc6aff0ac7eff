#pragma once
// veltrix-cli run as a child process on a machine folder, and the machine's
// registry read back as a new program would.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "machine/machine_registry.h"
#include "platform/registry/registry_session.h"
#include "support/temp_folder.h"

extern char** environ;

namespace veltrix::testing {

namespace fs = std::filesystem;
using registry::Root;

struct Result {
  int status = -1;
  std::string out, err;
};

// Runs `argv` with stdin from `input`; `env` entries are added to (or
// replace) the environment.
inline Result RunChild(std::vector<std::string> argv, const std::string& input = "",
                const std::map<std::string, std::string>& env = {}) {
  TempFolder io;
  const auto in = io.Write("in", input), out = io / "out", err = io / "err";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> env_strings;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    if (!env.contains(entry.substr(0, entry.find('=')))) env_strings.push_back(entry);
  }
  for (const auto& [k, v] : env) env_strings.push_back(k + "=" + v);
  std::vector<char*> args, envp;
  for (auto& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (auto& e : env_strings) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  Result r;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) {
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  posix_spawn_file_actions_destroy(&actions);
  r.out = ReadWholeFile(out);
  r.err = ReadWholeFile(err);
  return r;
}

// veltrix-cli reading its statements from a pipe, as a program that drives
// it would: a statement is sent, and its output read, before the next is
// written. Close() ends the input and returns what the run left.
class CliPipe {
 public:
  CliPipe(const fs::path& machine, std::vector<std::string> extra = {}) {
    int in[2], out[2];
    // Kept from other children, so that closing the input ends this one's.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
    std::vector<std::string> argv = {VELTRIX_CLI, "--machine", machine.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    argv.push_back("-");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, (io_ / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    to_child_ = in[1];
    from_child_ = out[0];
  }
  ~CliPipe() { Close(); }
  CliPipe(const CliPipe&) = delete;
  CliPipe& operator=(const CliPipe&) = delete;

  void Send(const std::string& line) {
    const std::string text = line + "\n";
    for (std::size_t done = 0; done < text.size();) {
      const ssize_t n = ::write(to_child_, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  // The next line of output; "" once the child has ended its output.
  std::string ReadLine() {
    for (;;) {
      if (const std::size_t end = pending_.find('\n'); end != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
      }
      char buffer[4096];
      const ssize_t n = ::read(from_child_, buffer, sizeof buffer);
      if (n <= 0) return std::exchange(pending_, "");
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
  }
  // Ends the input; the rest of the output, the exit status and stderr.
  Result Close() {
    Result r;
    if (pid_ <= 0) return r;
    ::close(to_child_);
    for (std::string line; !(line = ReadLine()).empty();) r.out += line + "\n";
    ::close(from_child_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.err = ReadWholeFile(io_ / "err");
    return r;
  }

 private:
  TempFolder io_;
  pid_t pid_ = -1;
  int to_child_ = -1, from_child_ = -1;
  std::string pending_;
};

inline Result Cli(const fs::path& machine, const std::string& script, std::vector<std::string> extra = {}) {
  std::vector<std::string> argv = {VELTRIX_CLI, "--machine", machine.string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  argv.insert(argv.end(), {"-e", script});
  return RunChild(argv);
}

// Reads a value back from the machine's hive files, as a new program would.
struct Readback {
  std::unique_ptr<machine::MachineRegistry> backend;
  std::unique_ptr<registry::RegistrySession> reg;
  explicit Readback(const fs::path& dir)
      : backend(machine::MachineRegistry::Open(dir)), reg(std::make_unique<registry::RegistrySession>(*backend)) {}
  std::optional<std::int32_t> Dword(Root root, std::string_view key, std::string_view name) {
    reg->SetRootKey(root);
    if (!reg->OpenKey(key, false) || !reg->ValueExists(name)) return std::nullopt;
    auto n = reg->ReadInteger(name);
    reg->CloseKey();
    return n;
  }
  std::optional<std::string> String(Root root, std::string_view key, std::string_view name) {
    reg->SetRootKey(root);
    if (!reg->OpenKey(key, false) || !reg->ValueExists(name)) return std::nullopt;
    auto s = reg->ReadString(name);
    reg->CloseKey();
    return s;
  }
};

// A copy of the fixture prefix with its C: drive, as Wine leaves a prefix.
inline fs::path PrefixCopy(TempFolder& tmp) {
  const fs::path dir = tmp / "prefix";
  fs::copy(fs::path(VELTRIX_FIXTURES_DIR) / "wine-8.0-prefix", dir, fs::copy_options::recursive);
  fs::create_directories(dir / "drive_c");
  fs::create_directories(dir / "dosdevices");
  fs::create_directory_symlink("../drive_c", dir / "dosdevices" / "c:");
  return dir;
}

inline constexpr const char* kSuccess =
    R"({"event":"message","kind":"information","text":"Changes applied successfully.","buttons":"ok","answer":"ok"})";

inline std::map<std::string, std::string> Hives(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (auto name : {"system.reg", "user.reg", "userdef.reg"}) out[name] = ReadWholeFile(dir / name);
  return out;
}

}  // namespace veltrix::testing
