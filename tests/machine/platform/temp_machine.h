#pragma once
// A throw-away machine folder for the tests: dosdevices links, drive_c and
// whatever folders a test adds; removed again at the end.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace veltrix::machine::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "veltrix-test-XXXXXX").string();
    path_ = ::mkdtemp(pattern.data());
  }
  ~TempDir() {
    std::error_code ec;
    // Read-only files left by a test must not keep their folder alive.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// machine/dosdevices/c: -> ../drive_c, plus machine/drive_c.
class TempMachine : public TempDir {
 public:
  TempMachine() {
    std::filesystem::create_directories(dir() / "dosdevices");
    std::filesystem::create_directories(dir() / "drive_c");
    Link('c', "../drive_c");
  }
  std::filesystem::path dir() const { return path() / "machine"; }
  std::filesystem::path drive_c() const { return dir() / "drive_c"; }
  void Link(char letter, const std::filesystem::path& target) const {
    std::filesystem::create_symlink(target, dir() / "dosdevices" / std::string{letter, ':'});
  }
};

inline void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace veltrix::machine::testing
