#pragma once
// The one registry access object every page uses: a current root and at most
// one open key. Paths with a leading backslash start from RootKey; others
// start from the open key when there is one.
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/registry/change_recorder.h"
#include "platform/registry/read_log.h"
#include "platform/registry/registry_backend.h"

namespace veltrix::registry {

class RegistrySession {
 public:
  explicit RegistrySession(RegistryBackend& backend);
  ~RegistrySession();
  RegistrySession(const RegistrySession&) = delete;
  RegistrySession& operator=(const RegistrySession&) = delete;

  Root RootKey() const { return root_; }
  RegView View() const { return view_; }
  // Selects the root, and the view its paths are taken in: a use that sets a
  // root without naming a view works in the native view. When either
  // differs from the current one, the open key is closed first.
  void SetRootKey(Root root, RegView view = RegView::Native);
  bool HasWow32View() const { return backend_.HasWow32View(); }
  // True when the machine has a 32-bit view and, at `path` from RootKey, it
  // does not find the very key the native view finds: a page shows what that
  // view holds there beside the native key's contents.
  bool SeparateWow32Key(std::string_view path);

  bool OpenKey(std::string_view path, bool can_create);
  // Closes the open key and makes pending changes durable; a save that cannot
  // be done raises ERegistryException.
  void CloseKey();
  bool KeyExists(std::string_view path);
  bool CreateKey(std::string_view path);
  bool DeleteKey(std::string_view path);
  bool HasSubKeys();
  void GetKeyNames(std::vector<std::string>& list);
  void GetValueNames(std::vector<std::string>& list);
  bool ValueExists(std::string_view name);
  bool DeleteValue(std::string_view name);

  std::string ReadString(std::string_view name);
  std::int32_t ReadInteger(std::string_view name);
  bool ReadBool(std::string_view name);
  double ReadFloat(std::string_view name);
  void WriteString(std::string_view name, std::string_view text);
  void WriteExpandString(std::string_view name, std::string_view text);
  void WriteInteger(std::string_view name, std::int32_t n);
  void WriteBool(std::string_view name, bool b);
  void WriteFloat(std::string_view name, double x);

  // Raw access for values of other types (binary records, lists).
  std::optional<RegValue> ReadValue(std::string_view name);
  void WriteValue(std::string_view name, const RegValue& value);

  // Reads are noted in `log` (the values a page shows, the settings read at
  // start), and a write first compares the value with what the log noted:
  // a Kept write gives way to a change made outside meanwhile, a Decided one
  // replaces it and names the value in TakeOverwritten. nullptr: no log.
  // Returns the log used before.
  ReadLog* UseReadLog(ReadLog* log) { return std::exchange(log_, log); }
  WriteIntent Intent() const { return intent_; }
  void SetWriteIntent(WriteIntent intent) { intent_ = intent; }
  // The names of values the user's changes replaced although another program
  // had changed them since they were read (here or when the back-end merged
  // at a save); each once, and the list starts anew.
  std::vector<std::string> TakeOverwritten();

  // Each change made is told to `recorder` (nullptr: none) with its key as
  // stored. Returns the recorder used before.
  ChangeRecorder* UseRecorder(ChangeRecorder* recorder) { return std::exchange(recorder_, recorder); }

  bool HasOpenKey() const { return key_ != nullptr; }
  // Path of the open key from its root, without leading backslash.
  const std::string& CurrentPath() const { return current_path_; }
  RegistryBackend& Backend() { return backend_; }

 private:
  // Resolves a path as the session rules say; the result is root-relative.
  std::string Resolve(std::string_view path) const;
  bool DeleteTree(const std::string& path);
  void Close();
  // True when a write of `value` (nullopt: a delete) gives way to a change
  // made outside since the log noted the value; notes a Decided write that
  // replaces such a change.
  bool YieldsToOutside(std::string_view name, const std::optional<RegValue>& value);
  void NoteOverwritten(std::string_view name);
  StoredKey Stored(const std::string& path) const;
  // The value `name` of the open key before a change, for the recorder;
  // nothing when no recorder listens or the value cannot be read.
  std::optional<std::optional<RegValue>> RecordedBefore(std::string_view name);
  // The keys on `path` that a create would make, the outermost first; none
  // when no recorder listens.
  std::vector<std::string> MissingKeys(const std::string& path);
  void NoteCreated(const std::vector<std::string>& keys);
  void NoteValue(std::string_view name, const std::optional<RegValue>& before, const std::optional<RegValue>& after);

  RegistryBackend& backend_;
  Root root_ = Root::CurrentUser;
  RegView view_ = RegView::Native;
  std::unique_ptr<BackendKey> key_;
  std::string current_path_;
  ReadLog* log_ = nullptr;
  WriteIntent intent_ = WriteIntent::Decided;
  std::vector<std::string> overwritten_;
  ChangeRecorder* recorder_ = nullptr;
};

// The write intent for a scope; the one before comes back at its end.
class IntentScope {
 public:
  IntentScope(RegistrySession& reg, WriteIntent intent) : reg_(reg), before_(reg.Intent()) { reg.SetWriteIntent(intent); }
  ~IntentScope() { reg_.SetWriteIntent(before_); }
  IntentScope(const IntentScope&) = delete;
  IntentScope& operator=(const IntentScope&) = delete;

 private:
  RegistrySession& reg_;
  WriteIntent before_;
};

// The change recorder for a scope; the one before comes back at its end.
class RecorderScope {
 public:
  RecorderScope(RegistrySession& reg, ChangeRecorder* recorder) : reg_(reg), before_(reg.UseRecorder(recorder)) {}
  ~RecorderScope() { reg_.UseRecorder(before_); }
  RecorderScope(const RecorderScope&) = delete;
  RecorderScope& operator=(const RecorderScope&) = delete;

 private:
  RegistrySession& reg_;
  ChangeRecorder* before_;
};

// The read log for a scope; the one before comes back at its end.
class ReadLogScope {
 public:
  ReadLogScope(RegistrySession& reg, ReadLog* log) : reg_(reg), before_(reg.UseReadLog(log)) {}
  ~ReadLogScope() { reg_.UseReadLog(before_); }
  ReadLogScope(const ReadLogScope&) = delete;
  ReadLogScope& operator=(const ReadLogScope&) = delete;

 private:
  RegistrySession& reg_;
  ReadLog* before_;
};

}  // namespace veltrix::registry
