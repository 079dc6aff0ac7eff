#pragma once
// The Windows registry through advapi32. Keys are opened and created with
// full access (KEY_ALL_ACCESS) and read opens ask for KEY_READ only, so a key
// the user may read but not change fails to open for full access, as the
// pages expect on Windows. The 32-bit view is asked for with the registry's
// own view flag (KEY_WOW64_32KEY), so Windows redirects and shares its keys.
#include "platform/registry/registry_backend.h"

namespace veltrix::platform::win32 {

class Win32Registry : public registry::RegistryBackend {
 public:
  std::unique_ptr<registry::BackendKey> Open(registry::Root root, std::string_view path, registry::Access access,
                                             registry::RegView view = registry::RegView::Native) override;
  std::unique_ptr<registry::BackendKey> Create(registry::Root root, std::string_view path,
                                               registry::RegView view = registry::RegView::Native) override;
  bool DeleteLeafKey(registry::Root root, std::string_view path,
                     registry::RegView view = registry::RegView::Native) override;
  // 64-bit Windows, where a 64-bit build always runs and a 32-bit one runs under WOW64.
  bool HasWow32View() const override;
  // Both views' keys carry the same kernel object name.
  bool SharedByViews(registry::Root root, std::string_view path) override;
};

}  // namespace veltrix::platform::win32
