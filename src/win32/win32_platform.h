#pragma once
// Everything the application needs from the running Windows, in one place.
#include "platform/platform.h"
#include "win32/win32_files.h"
#include "win32/win32_instance_lock.h"
#include "win32/win32_registry.h"
#include "win32/win32_shell.h"
#include "win32/win32_system.h"

namespace veltrix::platform::win32 {

// The running program's full path, and its folder without a trailing backslash.
std::string ProgramFile();
std::string ProgramFolder();

class Win32Platform {
 public:
  Win32Platform() : exe_dir_(ProgramFolder()) {}
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  // The seam the application runs on; valid while this object lives.
  Platform View();
  Win32Registry& Registry() { return registry_; }

 private:
  Win32Registry registry_;
  Win32Files files_;
  Win32Shell shell_;
  Win32System system_;
  Win32InstanceLock instance_lock_;
  std::string exe_dir_;
};

}  // namespace veltrix::platform::win32
