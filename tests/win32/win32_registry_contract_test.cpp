// The registry contract against the real Windows registry (Wine's advapi32
// under test). Every case stays below HKCU\Software\VeltrixContract.
// No read-only case: Wine checks a key's access list when it is opened, but
// not when a subkey is created below it or deleted, so a key cannot be made
// read-only for real here. App Paths is a key the two views share, on Windows
// 7 and later as in Wine.
#include "support/registry_contract.h"
#include "win32/win32_registry.h"

namespace veltrix::testing {
namespace {

class Win32ContractBackend : public ContractBackend {
 public:
  registry::RegistryBackend& Backend() override { return backend_; }
  std::string SharedKey() override { return "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths"; }

 private:
  platform::win32::Win32Registry backend_;
};

INSTANTIATE_TEST_SUITE_P(Win32, RegistryContract,
                         ::testing::Values(ContractParam{"win32", [] { return std::make_unique<Win32ContractBackend>(); }}),
                         ContractParamName);

}  // namespace
}  // namespace veltrix::testing
