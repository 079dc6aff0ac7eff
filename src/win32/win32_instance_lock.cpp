#include "win32/win32_instance_lock.h"

#include "win32/win32_text.h"

namespace veltrix::platform::win32 {

bool Win32InstanceLock::Acquire(const std::string& name) {
  if (mutex_) return true;  // this copy holds it already
  Handle mutex(CreateMutexW(nullptr, FALSE, Wide(name).c_str()));
  const DWORD error = GetLastError();
  // The mutex exists: another copy made it (and may be another user's, whose
  // mutex this one may not open).
  if (error == ERROR_ALREADY_EXISTS || (!mutex && error == ERROR_ACCESS_DENIED)) return false;
  // Without any mutex the rule cannot be checked; the program may run.
  mutex_.reset(mutex.release());
  return true;
}

}  // namespace veltrix::platform::win32
