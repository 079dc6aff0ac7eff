/*
 * Finds the running program's path and folder and hands out a Platform whose pointers lead to
 * Win32Platform's own members. View asks for the program file on each call, while the folder was
 * found once, at construction.
 */
#include "win32/win32_platform.h"

#include "win32/win32_api.h"
#include "win32/win32_text.h"

namespace veltrix::platform::win32 {

std::string ProgramFile() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    // A path that was cut short fills the whole buffer, so only a smaller length is complete. The
    // buffer goes from 260 to 520, then 1040.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // a long path was cut short
  }
  return Narrow(path);
}

std::string ProgramFolder() {
  const std::string file = ProgramFile();
  const std::size_t slash = file.find_last_of('\\');
  // "C:\Apps\a.exe" gives "C:\Apps"; the empty path of a failed lookup gives an empty folder.
  return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

Platform Win32Platform::View() {
  Platform view;
  view.registry = &registry_;
  view.files = &files_;
  view.shell = &shell_;
  view.system = &system_;
  view.instance_lock = &instance_lock_;
  view.exe_dir = exe_dir_;
  view.program_file = ProgramFile();
  return view;
}

}  // namespace veltrix::platform::win32
