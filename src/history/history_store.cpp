/*
 * Keeps a copy of the history in memory in step with its file. Calls that read or change entries
 * start with Load, which reads the file again only when its size is not the one remembered. A new
 * or completed entry is put into history_ first and then passed to Save, which appends one record
 * or has Rewrite write the whole file. An unset size_ means the copy is not tied to a file, so the
 * next Load reads afresh and the next Save rewrites. What went wrong with the file collects in
 * notice_ until TakeNotice hands it over.
 */
#include "history/history_store.h"

#include <utility>

namespace veltrix::history {

namespace {
std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }
}  // namespace

HistoryStore::HistoryStore(platform::Files& files, std::string path, std::uint64_t limit)
    : files_(files), path_(std::move(path)), limit_(limit) {}

bool HistoryStore::Load() {
  const std::optional<std::uint64_t> size = files_.FileSize(path_);
  if (size && size_ && *size == *size_) return true;
  std::optional<std::string> bytes = size ? files_.ReadFile(path_) : std::nullopt;
  history_ = ParsedHistory{};
  size_.reset();
  // With no file the history is empty and size_ stays unset, so the first Save goes to Rewrite,
  // which writes the header that an append would lack.
  if (!bytes) return true;
  ParsedHistory parsed = ParseHistory(*bytes);
  switch (parsed.state) {
    case FileState::Good:
      if (parsed.cut_short_at != 0 && !DropCutShortRecord(*bytes, parsed.cut_short_at)) return false;
      // Cut to what DropCutShortRecord has just left in the file, so that size_ matches the disk
      // and the next Load does not read again.
      if (parsed.cut_short_at != 0) bytes->resize(parsed.cut_short_at);
      history_ = std::move(parsed);
      size_ = bytes->size();
      return true;
    case FileState::Damaged: return SetAside();
    case FileState::Newer:
      // Load runs on nearly every call, so the flag keeps the notice from coming back after
      // TakeNotice has emptied it.
      if (!newer_said_) {
        newer_said_ = true;
        notice_ = "The history file " + Quoted(path_) +
                  " was written by a newer version of Veltrix; it is left as it is and changes are not recorded.";
      }
      return false;
  }
  return false;
}

std::optional<std::string> HistoryStore::AsideName() {
  const std::size_t dot = path_.rfind('.');
  const std::size_t slash = path_.rfind('\\');
  // A dot counts only after the last backslash: "C:\a.b\History" has no extension, and its number
  // goes at the very end.
  const bool has_ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  const std::string stem = has_ext ? path_.substr(0, dot) : path_;
  const std::string ext = has_ext ? path_.substr(dot) : "";
  for (int n = 1; n < 1000; ++n) {
    std::string aside = stem + "-damaged-" + std::to_string(n) + ext;
    if (!files_.Attributes(aside)) return aside;
  }
  return std::nullopt;
}

bool HistoryStore::SetAside() {
  // The copy comes first and the delete only once it succeeded, so a failure at either step leaves
  // the original in place.
  if (const auto aside = AsideName(); aside && files_.CopyFile(path_, *aside, true) && files_.DeleteFile(path_)) {
    notice_ = "The history file " + Quoted(path_) + " was damaged; it was set aside as " + Quoted(*aside) +
              " and a new one was started.";
    return true;
  }
  return NotSetAside();
}

bool HistoryStore::DropCutShortRecord(const std::string& bytes, std::size_t cut_short_at) {
  // A later append must not land behind the cut-short bytes, which would
  // make the file unreadable from there on.
  if (const auto aside = AsideName();
      aside && files_.CopyFile(path_, *aside, true) && files_.WriteFile(path_, bytes.substr(0, cut_short_at))) {
    notice_ = "The history file " + Quoted(path_) + " ended inside a record (Veltrix was stopped while writing it); the file was kept as " +
              Quoted(*aside) + " and the history goes on without that record.";
    return true;
  }
  return NotSetAside();
}

bool HistoryStore::NotSetAside() {
  // Left where it is rather than written over: nothing is recorded.
  if (!damage_said_) notice_ = "The history file " + Quoted(path_) + " is damaged and could not be set aside; changes are not recorded.";
  damage_said_ = true;
  return false;
}

std::vector<Entry> HistoryStore::Entries() { return Load() ? history_.entries : std::vector<Entry>{}; }

std::optional<Entry> HistoryStore::Find(std::uint64_t id) {
  if (!Load()) return std::nullopt;
  for (const auto& entry : history_.entries) {
    if (entry.id == id) return entry;
  }
  return std::nullopt;
}

bool HistoryStore::Save(const std::string& record) {
  bool saved = false;
  // A record that fills the file exactly to the limit is still appended: with a limit of 1000 and
  // a size of 900, 100 bytes are appended and 101 cause a rewrite.
  if (size_ && *size_ != 0 && *size_ + record.size() <= limit_) {
    saved = files_.AppendFile(path_, record);
    if (saved) *size_ += record.size();
  } else {
    saved = Rewrite();
  }
  // What is in memory may no longer be the file: read it again next time.
  if (!saved) size_.reset();
  return saved;
}

// Needs no record passed in, because the callers of Save have already put the change into
// history_.
bool HistoryStore::Rewrite() {
  std::string bytes = WriteHistory(history_);
  if (bytes.size() > limit_) {
    auto& entries = history_.entries;
    const std::size_t target = static_cast<std::size_t>(limit_ - limit_ / 4);
    std::size_t total = bytes.size();
    std::size_t drop = 0;
    // The newest entry is never dropped, even when it alone is over the target. With a limit of
    // 400 the target is 300: a file of 450 bytes whose entries take 100 each goes to 350, then
    // 250, and two entries are dropped.
    for (; drop + 1 < entries.size() && total > target; ++drop) total -= EntrySize(entries[drop]);
    entries.erase(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(drop));
    history_.dropped += drop;
    bytes = WriteHistory(history_);
  }
  if (!files_.WriteFile(path_, bytes)) return false;
  size_ = bytes.size();
  return true;
}

std::optional<std::uint64_t> HistoryStore::Begin(Entry entry) {
  if (!Load()) return std::nullopt;
  entry.id = history_.next_id;
  entry.complete = false;
  const std::string record = EntryRecord(entry);
  // The record is built before the entry is moved away, and the id is then read back from next_id.
  history_.next_id = entry.id + 1;
  history_.entries.push_back(std::move(entry));
  if (!Save(record)) return std::nullopt;
  return history_.next_id - 1;
}

bool HistoryStore::MarkComplete(std::uint64_t id) {
  if (!Load()) return false;
  // A mark for an entry the file does not hold would make it unreadable.
  auto& entries = history_.entries;
  auto it = entries.rbegin();
  while (it != entries.rend() && it->id != id) ++it;
  if (it == entries.rend()) return false;
  if (it->complete) return true;
  it->complete = true;
  return Save(CompleteRecord(id));
}

bool HistoryStore::Clear() {
  if (!Load()) return false;
  ParsedHistory empty;
  // Ids go on after a clear, so an id handed out earlier cannot come to name a new entry. The copy
  // in memory is replaced only once the file is written.
  empty.next_id = history_.next_id;
  const std::string bytes = WriteHistory(empty);
  if (!files_.WriteFile(path_, bytes)) return false;
  history_ = std::move(empty);
  size_ = bytes.size();
  return true;
}

std::uint64_t HistoryStore::DroppedCount() { return Load() ? history_.dropped : 0; }

std::string HistoryStore::TakeNotice() { return std::exchange(notice_, {}); }

}  // namespace veltrix::history
