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
void WriteFile(const std::filesystem::path& path, const std::string& text);

}  // namespace veltrix::testing
