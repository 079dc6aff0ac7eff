#pragma once
// The seam under RegistrySession: what any registry (memory tree, Wine-prefix
// hives, the Windows registry) must offer. Paths given to a back-end are
// relative to a root, components joined by single backslashes, without a
// leading backslash; "" names the root itself.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/registry_types.h"

namespace veltrix::registry {

enum class Access { Read, Full };

// An open key. Closing it (destruction) never fails; pending changes are made
// durable by RegistryBackend::Flush, which the session calls on CloseKey.
class BackendKey {
 public:
  virtual ~BackendKey() = default;
  // Subkey names in the registry's enumeration order (index 0 upward).
  virtual std::vector<std::string> SubKeyNames() = 0;
  // Value names in enumeration order; "" is the default value.
  virtual std::vector<std::string> ValueNames() = 0;
  virtual std::optional<RegValue> QueryValue(std::string_view name) = 0;
  // False when the registry refuses the write. May throw ERegistryException
  // when the refusal has a reason the user must read (e.g. Wine is running).
  // A back-end that saves later merges by `intent` with what another program
  // saved meanwhile.
  bool SetValue(std::string_view name, const RegValue& value, WriteIntent intent = WriteIntent::Decided) {
    return Store(name, value, intent);
  }
  bool DeleteValue(std::string_view name, WriteIntent intent = WriteIntent::Decided) { return Remove(name, intent); }
  virtual bool HasSubKeys() = 0;

 protected:
  virtual bool Store(std::string_view name, const RegValue& value, WriteIntent intent) = 0;
  virtual bool Remove(std::string_view name, WriteIntent intent) = 0;
};

class RegistryBackend {
 public:
  virtual ~RegistryBackend() = default;
  // Opens an existing key; nullptr when it is missing or the access is denied
  // (full access to a key the user may only read is denied).
  virtual std::unique_ptr<BackendKey> Open(Root root, std::string_view path, Access access,
                                           RegView view = RegView::Native) = 0;
  // Opens the key with full access, creating it and its missing parents;
  // nullptr on failure. May throw ERegistryException with a reason, as SetValue.
  virtual std::unique_ptr<BackendKey> Create(Root root, std::string_view path, RegView view = RegView::Native) = 0;
  // Deletes one key that has no subkeys (as RegDeleteKey); false when it is
  // missing, has subkeys or may not be deleted.
  virtual bool DeleteLeafKey(Root root, std::string_view path, RegView view = RegView::Native) = 0;
  // True when the machine has a 32-bit view beside the native one.
  virtual bool HasWow32View() const { return false; }
  // True when both views find the key at `path` and it is the very same key:
  // one the views share (App Paths on Windows 7 and later), or any key on a
  // machine without a second view. False when either view lacks the key.
  virtual bool SharedByViews(Root root, std::string_view path) = 0;
  // Makes every change so far durable. Throws ERegistryException naming what
  // could not be saved and why; nothing that was on disk is lost.
  virtual void Flush() {}
  // Picks up what other programs changed since it was read (a page calls it
  // before it shows values); changes not yet saved are kept. Never throws.
  virtual void Refresh() {}
  // While on, Flush may gather changes and make them durable together at the
  // first Flush after it is switched off (an Apply as one step: each save
  // rewrites a whole hive, and handing changes to another program costs a
  // process start each time).
  virtual void DeferFlushes(bool /*on*/) {}
  // A remark for the user about where the changes go, once; empty when none.
  virtual std::string TakeNotice() { return {}; }
  // The names of values written as the user decided over a change another
  // program saved after they were read (found when merging at a save), once.
  virtual std::vector<std::string> TakeOverwritten() { return {}; }
  // For the end of a run, after the last Flush: one line for each file this
  // run changed (or tried to) but left as it was because of a fault in it.
  virtual std::vector<std::string> UnsavedFiles() const { return {}; }
};

// Flushes deferred for a scope (RegistryBackend::DeferFlushes); the caller
// flushes after it.
class DeferredFlushes {
 public:
  explicit DeferredFlushes(RegistryBackend& backend) : backend_(backend) { backend_.DeferFlushes(true); }
  ~DeferredFlushes() { backend_.DeferFlushes(false); }
  DeferredFlushes(const DeferredFlushes&) = delete;
  DeferredFlushes& operator=(const DeferredFlushes&) = delete;

 private:
  RegistryBackend& backend_;
};

}  // namespace veltrix::registry
