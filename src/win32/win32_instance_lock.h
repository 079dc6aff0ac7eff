#pragma once
// The single-instance rule on Windows: a named mutex, held while this object
// lives (the system drops it with the process, even on a crash).
#include "platform/platform.h"
#include "win32/win32_handle.h"

namespace veltrix::platform::win32 {

class Win32InstanceLock : public InstanceLock {
 public:
  bool Acquire(const std::string& name) override;

 private:
  Handle mutex_;
};

}  // namespace veltrix::platform::win32
