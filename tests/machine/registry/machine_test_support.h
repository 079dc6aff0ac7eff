#pragma once
// Shared helpers of the machine registry tests: temporary folders, copies of
// the real Wine hives, whole-file reads.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <string_view>

namespace veltrix::testing {

// A new empty folder, removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// The lines a machine hive (system.reg) begins with, before its first key.
inline constexpr const char* kMachineHiveHeader =
    "WINE REGISTRY Version 2\n;; All keys relative to REGISTRY\\\\Machine\n\n#arch=win64\n";

// The real Wine 8.0 prefix fixture (read-only).
std::filesystem::path FixturePrefix();
// Copies the fixture's three hives into `dir` (created), writable.
void CopyFixturePrefix(const std::filesystem::path& dir);
std::string ReadFile(const std::filesystem::path& path);

// Real Wine for peer tests: its loader, whether it is installed, and a shell
// command run in a prefix's Wine environment (no display, no Mono or Gecko
// installers), returning its output without carriage returns.
inline constexpr const char* kWine64 = "/usr/lib/wine/wine64";
bool HaveWine();
std::string RunWine(const std::filesystem::path& prefix, const std::string& command);
void WriteFile(const std::filesystem::path& path, const std::string& text);

// Crash tests: forks a child that runs `work` (which calls `ready` once it is
// set up, then works until killed), kills it with SIGKILL a random number of
// microseconds below `max_delay_us` after it is ready, and returns its wait
// status. A child whose `work` throws or returns exits by itself.
int KillChildAtRandom(std::mt19937& random, unsigned max_delay_us,
                      const std::function<void(const std::function<void()>& ready)>& work);
// How long `work` takes, in microseconds: crash tests scale their kill
// delays by a save's time, which sanitizers and a busy machine stretch.
unsigned MicrosecondsOf(const std::function<void()>& work);
// The REG_DWORD `name` under HKEY_CURRENT_USER\Software\`key` in the prefix's
// user.reg as it is on disk; -1 when it is missing. Throws when the file does
// not read whole.
std::int32_t SavedUserDword(const std::filesystem::path& prefix, std::string_view key, std::string_view name);
// The temporary files of saves a kill interrupted, beside user.reg; removed
// when `remove` is set.
int InterruptedSaves(const std::filesystem::path& prefix, bool remove);

}  // namespace veltrix::testing
