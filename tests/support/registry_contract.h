#pragma once
// The registry contract: one table of behaviour that every back-end under the
// session must pass. A back-end joins by instantiating RegistryContract with
// a factory of ContractBackend.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>

#include "platform/registry/registry_backend.h"
#include "platform/registry/registry_session.h"

namespace veltrix::testing {

class ContractBackend {
 public:
  virtual ~ContractBackend() = default;
  virtual registry::RegistryBackend& Backend() = 0;
  // Arranges that the key can be read but not opened for full access, as a
  // standard user meets HKEY_LOCAL_MACHINE. False when this back-end cannot.
  virtual bool MakeReadOnly(registry::Root, const std::string& /*path*/) { return false; }
  // Replaces the back-end by a new one loaded from what was persisted.
  // False when the back-end does not persist.
  virtual bool Reload() { return false; }
  // Gives the back-end the 32-bit view a 64-bit Windows has, with its
  // HKLM\Software\Wow6432Node. False when it has none.
  virtual bool AddWow32View() { return Backend().HasWow32View(); }
  // A key of HKLM\Software (path without leading backslash) that the two
  // views share, made so where that takes a step; "" when there is none.
  virtual std::string SharedKey() { return {}; }
};

struct ContractParam {
  std::string name;
  std::function<std::unique_ptr<ContractBackend>()> make;
};

// Runs `body` and returns the message of the ERegistryException it raises.
template <class F>
std::string RegistryError(F body) {
  try {
    body();
  } catch (const registry::ERegistryException& e) {
    return e.what();
  }
  return "(nothing raised)";
}

inline void PrintTo(const ContractParam& param, std::ostream* os) { *os << param.name; }

inline std::string ContractParamName(const ::testing::TestParamInfo<ContractParam>& info) { return info.param.name; }

// Every case works below the sandbox key HKCU\Software\VeltrixContract,
// removed before and after each case.
class RegistryContract : public ::testing::TestWithParam<ContractParam> {
 protected:
  void SetUp() override;
  void TearDown() override;
  registry::RegistryBackend& Backend() { return backend_->Backend(); }
  registry::RegistrySession& Reg() { return *reg_; }
  void Seed(const std::string& key, const std::string& name, const registry::RegValue& value);
  // Removes the sandbox keys: the current user's, and the machine's in both views.
  void RemoveSandboxes();

  std::unique_ptr<ContractBackend> backend_;
  std::unique_ptr<registry::RegistrySession> reg_;
};

}  // namespace veltrix::testing
