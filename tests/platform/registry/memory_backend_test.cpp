/*
 * Runs the shared registry contract tests against the in-memory backend. An adapter gives the
 * suite what it needs to prepare a case, and the factory in the suite's parameter builds a new
 * adapter, and so an empty registry, on each call.
 */
#include "platform/registry/memory_backend.h"

#include "support/registry_contract.h"

namespace veltrix::testing {
namespace {

constexpr const char* kShared = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";

class MemoryContractBackend : public ContractBackend {
 public:
  registry::RegistryBackend& Backend() override { return backend_; }
  bool MakeReadOnly(registry::Root root, const std::string& path) override {
    backend_.SetReadOnly(root, path);
    return true;
  }
  bool AddWow32View() override {
    backend_.AddWow32View();
    return true;
  }
  // Marks the key as shared between the views before returning its path, so a test has to ask for
  // the path before it relies on the sharing.
  std::string SharedKey() override {
    backend_.ShareBetweenViews(registry::Root::LocalMachine, kShared);
    return kShared;
  }

 private:
  registry::MemoryBackend backend_;
};

INSTANTIATE_TEST_SUITE_P(Memory, RegistryContract,
                         ::testing::Values(ContractParam{"memory", [] { return std::make_unique<MemoryContractBackend>(); }}),
                         ContractParamName);

}  // namespace
}  // namespace veltrix::testing
