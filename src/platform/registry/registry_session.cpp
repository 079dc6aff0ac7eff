/*
 * Works on one open key at a time under a selected root and view, passing reads and writes to a
 * RegistryBackend. OpenKey resolves a path and makes that key current, value calls act on it, and
 * CloseKey drops it and flushes the back-end. Two optional helpers hang on these calls: log_ holds
 * what was read, so a write can notice an outside change, and recorder_ receives the state before
 * and after each successful change. Both identify a key by the current root, view and path, so
 * these must stay in step with key_.
 */
#include "platform/registry/registry_session.h"

#include <cstring>

#include "platform/registry/registry_text.h"

namespace veltrix::registry {

namespace {
std::string Quoted(const char* format_before, std::string_view name) {
  return std::string(format_before) + "'" + std::string(name) + "'";
}
[[noreturn]] void Fail(const char* what, std::string_view name) { throw ERegistryException(Quoted(what, name)); }
}  // namespace

RegistrySession::RegistrySession(RegistryBackend& backend) : backend_(backend) {}

RegistrySession::~RegistrySession() {
  try {
    CloseKey();
  } catch (const ERegistryException&) {
    // Nothing can report here; the back-end keeps what was on disk.
  }
}

void RegistrySession::SetRootKey(Root root, RegView view) {
  if (root == root_ && view == view_) return;
  // The old key is closed while root_ and view_ still describe it. If the flush in CloseKey
  // throws, the old selection stays.
  CloseKey();
  root_ = root;
  view_ = view;
}

bool RegistrySession::SeparateWow32Key(std::string_view path) {
  return backend_.HasWow32View() && !backend_.SharedByViews(root_, Resolve(path));
}

// A leading backslash means the path starts at the root; otherwise it is taken below the open key,
// if there is one. With "Software\A" open, "B" gives "Software\A\B" and "\B" gives "B".
std::string RegistrySession::Resolve(std::string_view path) const {
  if (!path.empty() && path.front() == '\\') return JoinKeyPath(SplitKeyPath(path.substr(1)));
  auto parts = SplitKeyPath(path);
  if (key_) {
    auto base = SplitKeyPath(current_path_);
    base.insert(base.end(), parts.begin(), parts.end());
    return JoinKeyPath(base);
  }
  return JoinKeyPath(parts);
}

void RegistrySession::Close() {
  key_.reset();
  current_path_.clear();
}

bool RegistrySession::OpenKey(std::string_view path, bool can_create) {
  std::string full = Resolve(path);
  // An empty path names the open key or the root itself, so there is nothing to create and it is
  // opened as an existing key.
  const bool create = can_create && !path.empty();
  // The missing keys must be listed before Create makes them, since afterwards they can no longer
  // be told from older ones.
  const std::vector<std::string> missing = create ? MissingKeys(full) : std::vector<std::string>{};
  std::unique_ptr<BackendKey> key = create ? backend_.Create(root_, full, view_) : backend_.Open(root_, full, Access::Full, view_);
  if (!key) {
    // A missing key reads as all its values missing: a write there later
    // tells another program's values from the ones the reader saw.
    if (log_ && !can_create && !backend_.Open(root_, full, Access::Read, view_))
      log_->NoteMissingKey(root_, view_, full);
    return false;
  }
  NoteCreated(missing);
  // The old key is replaced only once the new one is open, so a failed open leaves the session on
  // its previous key. The old key is then released before the flush.
  std::unique_ptr<BackendKey> previous = std::move(key_);
  key_ = std::move(key);
  current_path_ = std::move(full);
  if (previous) {
    previous.reset();
    backend_.Flush();
  }
  return true;
}

void RegistrySession::CloseKey() {
  bool had_key = key_ != nullptr;
  // The key is dropped before the flush, so the session has no open key even when Flush throws.
  Close();
  if (had_key) backend_.Flush();
}

// Asks for read access only, so a key the user may not write still counts as existing. The
// session's open key is left as it is.
bool RegistrySession::KeyExists(std::string_view path) {
  const std::string full = Resolve(path);
  if (backend_.Open(root_, full, Access::Read, view_)) return true;
  if (log_) log_->NoteMissingKey(root_, view_, full);
  return false;
}

bool RegistrySession::CreateKey(std::string_view path) {
  const std::string full = Resolve(path);
  const std::vector<std::string> missing = MissingKeys(full);
  auto key = backend_.Create(root_, full, view_);
  if (!key) throw ERegistryException("Failed to create key " + std::string(path));
  key.reset();
  NoteCreated(missing);
  backend_.Flush();
  return true;
}

// Deletes depth first, because the back-end removes only keys without subkeys. `path` is already
// resolved from the root. Returns false when the key is missing or could not be removed, though
// parts of its subtree may be gone by then.
bool RegistrySession::DeleteTree(const std::string& path) {
  auto key = backend_.Open(root_, path, Access::Read, view_);
  if (!key) return false;
  auto names = key->SubKeyNames();
  // The values go with the key, kept in the record for a later undo.
  std::vector<std::pair<std::string, std::optional<RegValue>>> values;
  if (recorder_) {
    for (auto& name : key->ValueNames()) {
      auto value = key->QueryValue(name);
      values.emplace_back(std::move(name), std::move(value));
    }
  }
  key.reset();
  // The names were listed beforehand, so deleting does not disturb the walk. Results of the
  // subkeys need no check here: one that remains makes DeleteLeafKey refuse this key.
  for (auto it = names.rbegin(); it != names.rend(); ++it) DeleteTree(path + "\\" + *it);
  if (!backend_.DeleteLeafKey(root_, path, view_)) return false;
  // Recorded only after the deletion succeeded. The recursion puts subkeys in the record before
  // their parent, and each key's values come before the key itself.
  if (recorder_) {
    const StoredKey stored = Stored(path);
    for (const auto& [name, value] : values) recorder_->ValueChanged(stored, name, value, std::nullopt);
    recorder_->KeyChanged(stored, true, false);
  }
  return true;
}

bool RegistrySession::DeleteKey(std::string_view path) {
  std::string full = Resolve(path);
  if (full.empty()) return false;  // a root is never deleted
  bool deleted = DeleteTree(full);
  // Done even after a partial deletion, since some of the values read below this key may be gone.
  if (log_) log_->ForgetKey(root_, view_, full);
  try {
    backend_.Flush();
  } catch (const ERegistryException&) {
    return false;  // DeleteKey raises nothing; the key stays on disk as it was
  }
  return deleted;
}

bool RegistrySession::HasSubKeys() { return key_ && key_->HasSubKeys(); }

void RegistrySession::GetKeyNames(std::vector<std::string>& list) {
  list.clear();
  if (key_) list = key_->SubKeyNames();
}

void RegistrySession::GetValueNames(std::vector<std::string>& list) {
  list.clear();
  if (key_) list = key_->ValueNames();
}

bool RegistrySession::ValueExists(std::string_view name) { return ReadValue(name).has_value(); }

bool RegistrySession::DeleteValue(std::string_view name) {
  // Also returns false when the value is left alone in favour of an outside change.
  if (!key_ || YieldsToOutside(name, std::nullopt)) return false;
  const auto before = RecordedBefore(name);
  if (!key_->DeleteValue(name, intent_)) return false;
  if (before) NoteValue(name, *before, std::nullopt);
  if (log_) log_->NoteWrite(root_, view_, current_path_, name, std::nullopt);
  return true;
}

// Returns nullopt both for a missing value and when no key is open. Only reads on an open key
// reach the log, and a missing value is noted as such.
std::optional<RegValue> RegistrySession::ReadValue(std::string_view name) {
  if (!key_) return std::nullopt;
  std::optional<RegValue> value = key_->QueryValue(name);
  if (log_) log_->NoteRead(root_, view_, current_path_, name, value);
  return value;
}

// Throws when no key is open or the back-end refuses, but returns quietly when YieldsToOutside
// keeps another program's value. The earlier value has to be fetched before SetValue replaces it.
void RegistrySession::WriteValue(std::string_view name, const RegValue& value) {
  if (!key_) Fail("Failed to set data for ", name);
  if (YieldsToOutside(name, value)) return;
  const auto before = RecordedBefore(name);
  if (!key_->SetValue(name, value, intent_)) Fail("Failed to set data for ", name);
  if (before) NoteValue(name, *before, value);
  // Noting the written value makes it the new baseline: after writing 5, a later write of 6 does
  // not mistake the 5 for an outside change.
  if (log_) log_->NoteWrite(root_, view_, current_path_, name, value);
}

// Decides whether a pending write or deletion (nullopt) should give way. Suppose 1 was read and
// the registry now holds 2. With intent Kept the 2 stays and the caller skips its write; with
// another intent, writing 3 goes ahead and the name is noted as overwritten, while writing 2 goes
// ahead without a note. A value that was never read has no baseline and never yields.
bool RegistrySession::YieldsToOutside(std::string_view name, const std::optional<RegValue>& value) {
  const std::optional<RegValue>* seen = log_ ? log_->Find(root_, view_, current_path_, name) : nullptr;
  if (!seen) return false;
  const std::optional<RegValue> now = key_->QueryValue(name);
  if (now == *seen) return false;
  if (intent_ == WriteIntent::Kept) return true;
  if (now != value) NoteOverwritten(name);
  return false;
}

// The outer optional is empty when nothing is to be recorded; an engaged outer with an empty inner
// one means the value did not exist before. Callers must test only the outer level.
std::optional<std::optional<RegValue>> RegistrySession::RecordedBefore(std::string_view name) {
  if (!recorder_) return std::nullopt;
  try {
    return key_->QueryValue(name);
  } catch (const ERegistryException&) {
    // A value the back-end cannot read keeps the write from being saved
    // there; the write goes ahead as without a recorder, and is not recorded.
    return std::nullopt;
  }
}

StoredKey RegistrySession::Stored(const std::string& path) const {
  return StoredKeyPath(root_, path, view_ == RegView::Wow32 && backend_.HasWow32View());
}

// Climbs from `path` until a key opens, putting each missing one in front so that parents come
// first. If only "A" exists, "A\B\C" gives "A\B", then "A\B\C". Without a recorder the list stays
// empty and the back-end is not asked.
std::vector<std::string> RegistrySession::MissingKeys(const std::string& path) {
  std::vector<std::string> missing;
  if (!recorder_) return missing;
  std::string key = path;
  while (!key.empty() && !backend_.Open(root_, key, Access::Read, view_)) {
    missing.insert(missing.begin(), key);
    const auto cut = key.rfind('\\');
    // Cutting to zero length after the topmost component ends the loop, so the root is never
    // listed.
    key.resize(cut == std::string::npos ? 0 : cut);
  }
  return missing;
}

void RegistrySession::NoteCreated(const std::vector<std::string>& keys) {
  if (!recorder_) return;
  for (const auto& key : keys) recorder_->KeyChanged(Stored(key), false, true);
}

void RegistrySession::NoteValue(std::string_view name, const std::optional<RegValue>& before,
                                const std::optional<RegValue>& after) {
  if (recorder_) recorder_->ValueChanged(Stored(current_path_), name, before, after);
}

// Keeps each name once, as SameName compares them, in the spelling noted first.
void RegistrySession::NoteOverwritten(std::string_view name) {
  for (const auto& n : overwritten_) {
    if (SameName(n, name)) return;
  }
  overwritten_.emplace_back(name);
}

// Adds the names the back-end found while saving to those noted at write time, then hands over the
// list and leaves it empty, so each is reported once.
std::vector<std::string> RegistrySession::TakeOverwritten() {
  for (const auto& name : backend_.TakeOverwritten()) NoteOverwritten(name);
  return std::exchange(overwritten_, {});
}

std::string RegistrySession::ReadString(std::string_view name) {
  auto v = ReadValue(name);
  // Empty data returns "" before the type is looked at, so an empty value of another type does not
  // throw.
  if (!v || v->data.empty()) return "";
  if (v->type != ValueType::Sz && v->type != ValueType::ExpandSz) Fail("Invalid data type for ", name);
  return DecodeRegString(v->data);
}

std::int32_t RegistrySession::ReadInteger(std::string_view name) {
  auto v = ReadValue(name);
  // Up to four bytes are accepted, and absent high bytes count as zero: a DWORD holding only 05
  // reads as 5, and one with no data reads as 0.
  if (!v || v->data.size() > 4) Fail("Failed to get data for ", name);
  if (v->type != ValueType::Dword) Fail("Invalid data type for ", name);
  std::uint32_t n = 0;
  // The lowest byte comes first: 02 01 00 00 reads as 258, and four FF bytes read as -1.
  for (std::size_t i = 0; i < v->data.size(); ++i) n |= static_cast<std::uint32_t>(v->data[i]) << (8 * i);
  return static_cast<std::int32_t>(n);
}

bool RegistrySession::ReadBool(std::string_view name) { return ReadInteger(name) != 0; }

// The double is stored as eight raw bytes, lowest first, in a binary value; any other type or size
// throws. Assembling the bits by shifts makes the result independent of the machine's byte order.
double RegistrySession::ReadFloat(std::string_view name) {
  auto v = ReadValue(name);
  if (!v) Fail("Failed to get data for ", name);
  if (v->type != ValueType::Binary || v->data.size() != sizeof(double)) Fail("Invalid data type for ", name);
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i) bits |= static_cast<std::uint64_t>(v->data[i]) << (8 * i);
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

void RegistrySession::WriteString(std::string_view name, std::string_view text) {
  WriteValue(name, RegValue{ValueType::Sz, EncodeRegString(text)});
}

void RegistrySession::WriteExpandString(std::string_view name, std::string_view text) {
  WriteValue(name, RegValue{ValueType::ExpandSz, EncodeRegString(text)});
}

// Stores the two's complement bits lowest byte first, the order ReadInteger expects: 258 becomes
// 02 01 00 00.
void RegistrySession::WriteInteger(std::string_view name, std::int32_t n) {
  auto u = static_cast<std::uint32_t>(n);
  WriteValue(name, RegValue{ValueType::Dword,
                            {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                             static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)}});
}

void RegistrySession::WriteBool(std::string_view name, bool b) { WriteInteger(name, b ? 1 : 0); }

// Mirrors ReadFloat: the bits are copied with memcpy and pushed lowest byte first, so the value
// reads back bit for bit.
void RegistrySession::WriteFloat(std::string_view name, double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  RegValue v{ValueType::Binary, {}};
  for (int i = 0; i < 8; ++i) v.data.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  WriteValue(name, v);
}

}  // namespace veltrix::registry
