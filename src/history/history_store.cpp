#include "history/history_store.h"

#include <utility>

#include "history/history_file.h"

namespace veltrix::history {

namespace {
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
}  // namespace

HistoryStore::HistoryStore(platform::Files& files, std::string path) : files_(files), path_(std::move(path)) {}

std::optional<std::vector<Entry>> HistoryStore::Load() {
  std::optional<std::string> bytes = files_.ReadFile(path_);
  if (!bytes) {
    bytes_.clear();
    return std::vector<Entry>{};
  }
  ParsedHistory parsed = ParseHistory(*bytes);
  switch (parsed.state) {
    case FileState::Good: bytes_ = std::move(*bytes); return std::move(parsed.entries);
    case FileState::Damaged:
      if (SetAside()) return std::vector<Entry>{};
      return std::nullopt;
    case FileState::Newer:
      if (!newer_said_) {
        newer_said_ = true;
        notice_ = "The history file " + Quoted(path_) +
                  " was written by a newer version of Veltrix; it is left as it is and changes are not recorded.";
      }
      return std::nullopt;
  }
  return std::nullopt;
}

bool HistoryStore::SetAside() {
  bytes_.clear();
  // "History.dat" -> "History-damaged-1.dat", the first number not taken.
  const std::size_t dot = path_.rfind('.');
  const std::size_t slash = path_.rfind('\\');
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = has_ext ? path_.substr(0, dot) : path_;
  const std::string ext = has_ext ? path_.substr(dot) : "";
  for (int n = 1; n < 1000; ++n) {
    const std::string aside = stem + "-damaged-" + std::to_string(n) + ext;
    if (files_.Attributes(aside)) continue;
    if (files_.CopyFile(path_, aside, true) && files_.DeleteFile(path_)) {
      notice_ = "The history file " + Quoted(path_) + " was damaged; it was set aside as " + Quoted(aside) +
                " and a new one was started.";
      return true;
    }
    break;
  }
  // Left where it is rather than written over: nothing is recorded.
  if (!damage_said_) notice_ = "The history file " + Quoted(path_) + " is damaged and could not be set aside; changes are not recorded.";
  damage_said_ = true;
  return false;
}

std::vector<Entry> HistoryStore::Entries() { return Load().value_or(std::vector<Entry>{}); }

bool HistoryStore::Append(const std::string& record) {
  std::string bytes = bytes_.empty() ? FileHeader() : bytes_;
  bytes += record;
  if (!files_.WriteFile(path_, bytes)) return false;
  bytes_ = std::move(bytes);
  return true;
}

std::optional<std::uint64_t> HistoryStore::Begin(Entry entry) {
  const auto entries = Load();
  if (!entries) return std::nullopt;
  entry.id = entries->empty() ? 1 : entries->back().id + 1;
  entry.complete = false;
  if (!Append(EntryRecord(entry))) return std::nullopt;
  return entry.id;
}

bool HistoryStore::MarkComplete(std::uint64_t id) { return Append(CompleteRecord(id)); }

std::string HistoryStore::TakeNotice() { return std::exchange(notice_, {}); }

}  // namespace veltrix::history
