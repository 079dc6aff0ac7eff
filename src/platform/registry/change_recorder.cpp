/*
 * Collects registry changes and folds repeated ones to the same place into one net change.
 * ValueChanged and KeyChanged build a RegChange and hand it to Note, which finds an earlier entry
 * through index_, a map from place to position in changes_. Take hands out what really changed and
 * empties both containers. StoredKeyPath gives the stored form of a key's path.
 */
#include "platform/registry/change_recorder.h"

#include <tuple>
#include <utility>

#include "platform/registry/registry_text.h"

namespace veltrix::registry {

namespace {
constexpr std::string_view kWow6432Node = "Wow6432Node";

bool Is(const std::vector<std::string>& parts, std::size_t i, std::string_view name) {
  return i < parts.size() && SameName(parts[i], name);
}
}  // namespace

StoredKey StoredKeyPath(Root root, std::string_view path, bool wow32) {
  std::vector<std::string> parts = SplitKeyPath(path);
  // Where the 32-bit view branches off: the classes below their
  // Wow6432Node, the rest of HKLM\Software below Software\Wow6432Node.
  std::size_t branch = parts.size() + 1;
  // For the 32-bit view, HKCR\.txt becomes HKLM\Software\Classes\Wow6432Node\.txt, and
  // HKLM\Software\A becomes HKLM\Software\Wow6432Node\A. HKCU\Software\A gets no branch, so it
  // stays as it is.
  if (root == Root::ClassesRoot) {
    parts.insert(parts.begin(), {"Software", "Classes"});
    root = Root::LocalMachine;
  }
  if (Is(parts, 0, "Software") && Is(parts, 1, "Classes") && root != Root::Users) {
    branch = 2;
  } else if (root == Root::LocalMachine && Is(parts, 0, "Software")) {
    branch = 1;
  }
  // A path that already names Wow6432Node at the branch is left alone, so converting it twice does
  // not insert it twice.
  if (wow32 && branch <= parts.size() && !Is(parts, branch, kWow6432Node))
    parts.insert(parts.begin() + static_cast<std::ptrdiff_t>(branch), std::string(kWow6432Node));
  return StoredKey{root, JoinKeyPath(parts)};
}

// The before and after states take no part, so two changes to one place count as the same map key.
bool ChangeRecorder::Less::operator()(const RegChange& a, const RegChange& b) const {
  if (std::tie(a.kind, a.root) != std::tie(b.kind, b.root)) return std::tie(a.kind, a.root) < std::tie(b.kind, b.root);
  if (const int c = CompareNames(a.key, b.key)) return c < 0;
  return CompareNames(a.name, b.name) < 0;
}

void ChangeRecorder::Note(RegChange change) {
  // The map takes a copy, so `change` is still whole for the move below. Writing 1 to 2 and then 2
  // to 3 leaves one entry, from 1 to 3.
  const auto [it, added] = index_.emplace(change, changes_.size());
  if (added) {
    changes_.push_back(std::move(change));
    return;
  }
  RegChange& first = changes_[it->second];
  first.after = std::move(change.after);
  first.key_after = change.key_after;
}

void ChangeRecorder::ValueChanged(const StoredKey& key, std::string_view name, const std::optional<RegValue>& before,
                                  const std::optional<RegValue>& after) {
  RegChange change;
  change.root = key.root;
  change.key = key.path;
  change.name = name;
  change.before = before;
  change.after = after;
  Note(std::move(change));
}

void ChangeRecorder::KeyChanged(const StoredKey& key, bool before, bool after) {
  RegChange change;
  change.kind = RegChange::Kind::Key;
  change.root = key.root;
  change.key = key.path;
  change.key_before = before;
  change.key_after = after;
  Note(std::move(change));
}

std::vector<RegChange> ChangeRecorder::Take() {
  std::vector<RegChange> net;
  for (auto& change : changes_) {
    if (!change.Unchanged()) net.push_back(std::move(change));
  }
  // index_ holds positions in changes_, so the two must be cleared together.
  changes_.clear();
  index_.clear();
  return net;
}

std::string ShownValueName(std::string_view name) { return name.empty() ? "(Default)" : std::string(name); }

std::string ChangePlace(const RegChange& change) {
  std::string place = std::string(RootName(change.root)) + "\\" + change.key;
  if (change.kind == RegChange::Kind::Value) place += "\\" + ShownValueName(change.name);
  return place;
}

}  // namespace veltrix::registry
