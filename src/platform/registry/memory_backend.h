#pragma once
// An in-memory registry with Windows semantics: names are case-insensitive and
// case-preserving, subkeys enumerate in case-insensitive name order, values in
// the order they were first written. Used by tests and as a scratch registry.
#include <map>
#include <memory>
#include <set>

#include "platform/registry/registry_backend.h"

namespace veltrix::registry {

class MemoryBackend : public RegistryBackend {
 public:
  struct Node;

  MemoryBackend();
  ~MemoryBackend() override;

  std::unique_ptr<BackendKey> Open(Root root, std::string_view path, Access access) override;
  std::unique_ptr<BackendKey> Create(Root root, std::string_view path) override;
  bool DeleteLeafKey(Root root, std::string_view path) override;

  // Test controls: a key (and its subtree) that may be read but not opened
  // for full access, as HKEY_LOCAL_MACHINE is for a standard user.
  void SetReadOnly(Root root, std::string_view path);
  // A key that opens for full access but refuses every value write.
  void RefuseWrites(Root root, std::string_view path);

 private:
  Node* Find(Root root, std::string_view path, bool create);
  bool IsReadOnly(Root root, std::string_view path) const;
  bool IsRefused(Root root, std::string_view path) const;

  std::unique_ptr<Node> roots_[4];
  std::vector<std::pair<Root, std::string>> read_only_;
  std::vector<std::pair<Root, std::string>> refused_;
  friend class MemoryKey;
};

}  // namespace veltrix::registry
