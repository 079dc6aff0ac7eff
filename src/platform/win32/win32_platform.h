#pragma once
// Everything the application needs from the running Windows, in one place.
#include "platform/platform.h"
#include "platform/win32/win32_files.h"
#include "platform/win32/win32_instance_lock.h"
#include "platform/win32/win32_registry.h"
#include "platform/win32/win32_shell.h"
#include "platform/win32/win32_system.h"

namespace veltrix::platform::win32 {

class Win32Platform {
 public:
  Win32Platform();
  Win32Platform(const Win32Platform&) = delete;
  Win32Platform& operator=(const Win32Platform&) = delete;

  // The seam over the members; valid while this object lives.
  const Platform& Get() const { return platform_; }
  Win32Registry& Registry() { return registry_; }
  Win32Files& Files() { return files_; }
  Win32Shell& Shell() { return shell_; }
  Win32System& System() { return system_; }
  Win32InstanceLock& InstanceLock() { return instance_lock_; }

 private:
  Win32Registry registry_;
  Win32Files files_;
  Win32Shell shell_;
  Win32System system_;
  Win32InstanceLock instance_lock_;
  Platform platform_;
};

// The folder of the running program, without a trailing backslash.
std::string ProgramFolder();

}  // namespace veltrix::platform::win32
