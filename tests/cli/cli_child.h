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
#include <vector>

#include "platform/machine/machine_registry.h"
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

inline constexpr const char* kSuccess =
    R"({"event":"message","kind":"information","text":"Changes applied successfully.","buttons":"ok","answer":"ok"})";

inline std::map<std::string, std::string> Hives(const fs::path& dir) {
  std::map<std::string, std::string> out;
  for (auto name : {"system.reg", "user.reg", "userdef.reg"}) out[name] = ReadWholeFile(dir / name);
  return out;
}

}  // namespace veltrix::testing
