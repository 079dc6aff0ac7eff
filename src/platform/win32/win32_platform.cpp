/*
 * Finds the program's folder and fills a Platform with pointers to the object's own members, so
 * those pointers last as long as the object does.
 */
#include "platform/win32/win32_platform.h"

#include "platform/win32/win32_api.h"
#include "platform/win32/win32_text.h"

namespace veltrix::platform::win32 {

std::string ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return "";
    // A path cut short returns the full buffer size, so a smaller length means it fitted;
    // otherwise the buffer grows, first from 260 to 520.
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);  // a long path was cut short
  }
  const std::size_t slash = path.find_last_of(L'\\');
  return Narrow(slash == std::wstring::npos ? std::wstring() : path.substr(0, slash));
}

Win32Platform::Win32Platform() {
  platform_.registry = &registry_;
  platform_.files = &files_;
  platform_.shell = &shell_;
  platform_.system = &system_;
  platform_.instance_lock = &instance_lock_;
  platform_.exe_dir = ProgramFolder();
}

}  // namespace veltrix::platform::win32
