#pragma once
// The Windows registry through advapi32. Keys are opened and created with
// full access (KEY_ALL_ACCESS) and read opens ask for KEY_READ only, so a key
// the user may read but not change fails to open for full access, as the
// pages expect on Windows.
#include "platform/registry/registry_backend.h"

namespace veltrix::platform::win32 {

class Win32Registry : public registry::RegistryBackend {
 public:
  std::unique_ptr<registry::BackendKey> Open(registry::Root root, std::string_view path,
                                             registry::Access access) override;
  std::unique_ptr<registry::BackendKey> Create(registry::Root root, std::string_view path) override;
  bool DeleteLeafKey(registry::Root root, std::string_view path) override;
};

}  // namespace veltrix::platform::win32
