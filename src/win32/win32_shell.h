#pragma once
// The Windows shell: Recycle Bin and moves through SHFileOperation, special
// folders, opening and running, control-panel applets, the properties sheet,
// icons and shortcuts.
#include "platform/platform.h"
#include "win32/win32_handle.h"

namespace veltrix::platform::win32 {

class Win32Shell : public Shell {
 public:
  // Loads shell32 and looks up its object-properties export (ordinal 178)
  // once; both are released with the shell.
  Win32Shell();

  bool Recycle(const std::string& path) override;
  bool Move(const std::string& from, const std::string& to) override;
  std::string SpecialFolder(int csidl, bool create) override;
  void Launch(const LaunchRequest& request) override;
  bool RunControlPanelApplet(const std::string& module) override;
  bool ShowFileProperties(const std::string& path, const std::string& page) override;
  std::optional<IconImage> LoadIcon(const std::string& module, int index) override;
  std::string ResolveShortcut(const std::string& lnk) override;

 private:
  using ObjectPropertiesFn = BOOL(WINAPI*)(HWND, DWORD, LPCWSTR, LPCWSTR);
  Library shell32_;
  ObjectPropertiesFn object_properties_ = nullptr;
};

}  // namespace veltrix::platform::win32
