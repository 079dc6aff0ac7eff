#pragma once
// Shared helpers of the machine registry tests: temporary folders, copies of
// the real Wine hives, whole-file reads.
#include <filesystem>
#include <string>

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

}  // namespace veltrix::testing
