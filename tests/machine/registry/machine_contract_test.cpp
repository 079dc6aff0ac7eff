// The registry contract against the machine back-end: hive files in a
// temporary prefix, reloaded from disk where the contract asks.
#include <sys/stat.h>
#include <unistd.h>

#include "machine/machine_dir.h"
#include "machine/machine_registry.h"
#include "machine/registry/machine_test_support.h"
#include "support/registry_contract.h"

namespace veltrix::testing {
namespace {

class MachineContractBackend : public ContractBackend {
 public:
  MachineContractBackend() : prefix_(dir_.Path() / "machine") {
    machine::PrepareMachine(prefix_);
    reg_ = machine::MachineRegistry::Open(prefix_);
  }
  registry::RegistryBackend& Backend() override { return *reg_; }
  bool Reload() override {
    reg_ = machine::MachineRegistry::Open(prefix_);
    return true;
  }
  // Access rights are the hive file's: a read-only user.reg in a read-only
  // folder. Root ignores permissions, so there a separate test runs a child
  // as an unprivileged user instead.
  bool MakeReadOnly(registry::Root, const std::string&) override {
    if (::geteuid() == 0) return false;
    ::chmod((prefix_ / "user.reg").c_str(), 0444);
    ::chmod(prefix_.c_str(), 0555);
    return Reload();
  }
  // A 64-bit prefix whose HKLM\Software has its Wow6432Node, as wineboot makes it.
  bool AddWow32View() override {
    if (!reg_->Create(registry::Root::LocalMachine, "Software\\Wow6432Node")) return false;
    return reg_->HasWow32View();
  }

 private:
  TempDir dir_;
  std::filesystem::path prefix_;
  std::unique_ptr<machine::MachineRegistry> reg_;
};

INSTANTIATE_TEST_SUITE_P(Machine, RegistryContract,
                         ::testing::Values(ContractParam{"machine", [] { return std::make_unique<MachineContractBackend>(); }}),
                         ContractParamName);

}  // namespace
}  // namespace veltrix::testing
