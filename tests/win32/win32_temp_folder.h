#pragma once
// A fresh folder under the Windows temporary folder, removed with everything
// in it when the test ends. Paths are UTF-8 Windows paths.
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "win32/win32_api.h"
#include "win32/win32_text.h"

namespace veltrix::testing {

class Win32TempFolder {
 public:
  Win32TempFolder() {
    const auto base = std::filesystem::temp_directory_path();
    for (unsigned n = GetTickCount();; ++n) {
      path_ = base / ("veltrix-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n));
      if (CreateDirectoryW(path_.c_str(), nullptr)) break;
    }
  }
  ~Win32TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Win32TempFolder(const Win32TempFolder&) = delete;
  Win32TempFolder& operator=(const Win32TempFolder&) = delete;

  // The UTF-8 path of an entry of the folder.
  std::string operator/(const std::string& name) const {
    return platform::win32::Narrow((path_ / platform::win32::Wide(name)).wstring());
  }
  std::string Write(const std::string& name, const std::string& data) const {
    const std::string file = *this / name;
    std::ofstream(std::filesystem::path(platform::win32::Wide(file)), std::ios::binary) << data;
    return file;
  }

 private:
  std::filesystem::path path_;
};

}  // namespace veltrix::testing
