#pragma once
// An in-memory registry with Windows semantics: names are case-insensitive and
// case-preserving, subkeys enumerate in case-insensitive name order, values in
// the order they were first written. Used by tests and as a scratch registry.
// It has one view until AddWow32View gives it the 32-bit view a 64-bit
// Windows has.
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

  std::unique_ptr<BackendKey> Open(Root root, std::string_view path, Access access,
                                   RegView view = RegView::Native) override;
  std::unique_ptr<BackendKey> Create(Root root, std::string_view path, RegView view = RegView::Native) override;
  bool DeleteLeafKey(Root root, std::string_view path, RegView view = RegView::Native) override;
  bool HasWow32View() const override { return wow32_; }
  bool SharedByViews(Root root, std::string_view path) override;

  // Test controls: a key (and its subtree) that may be read but not opened
  // for full access, as HKEY_LOCAL_MACHINE is for a standard user.
  void SetReadOnly(Root root, std::string_view path);
  // A key that opens for full access but refuses every value write.
  void RefuseWrites(Root root, std::string_view path);
  // The 32-bit view: HKLM\Software\Wow6432Node and HKCR\Wow6432Node are
  // made, and that view goes into a key's Wow6432Node wherever it has one.
  void AddWow32View();
  // A key (and its subtree) that the 32-bit view finds as the native key,
  // as Windows shares App Paths between the views.
  void ShareBetweenViews(Root root, std::string_view path);

 private:
  // The node at `parts`. The 32-bit view (`redirect`) goes into a key's
  // Wow6432Node before each part and, before `next`, after the last.
  Node* Walk(Root root, const std::vector<std::string>& parts, bool create, bool redirect, std::string_view next);
  Node* Find(Root root, std::string_view path, bool create, RegView view);
  bool Redirects(Root root, std::string_view path, RegView view) const;
  bool IsReadOnly(Root root, std::string_view path) const;
  bool IsRefused(Root root, std::string_view path) const;

  std::unique_ptr<Node> roots_[4];
  std::vector<std::pair<Root, std::string>> read_only_;
  std::vector<std::pair<Root, std::string>> refused_;
  std::vector<std::pair<Root, std::string>> shared_;
  bool wow32_ = false;
  friend class MemoryKey;
};

}  // namespace veltrix::registry
