#pragma once
// The change history on disk: one file in the machine's application-data
// folder for Veltrix, beside "Veltrix.ini". An entry is written, marked
// incomplete, before its changes land and marked complete after them.
// A damaged file is set aside under a new name, said once, and a new one is
// started; a file of a later format is left alone and nothing is recorded.
// Records are appended and flushed; when one would take the file past its
// limit, the oldest entries are dropped in one rewrite (a temporary file
// renamed over), and ids go on counting from where they were.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_entry.h"
#include "history/history_file.h"
#include "platform/platform.h"

namespace veltrix::history {

inline constexpr std::string_view HistoryFileName = "History.dat";
// The most the file holds. A rewrite drops the oldest entries until it is
// back to three quarters of it, so a full history is not rewritten at every
// step. An entry larger than the limit is kept alone.
inline constexpr std::uint64_t kHistoryLimit = 4 * 1024 * 1024;

class HistoryStore {
 public:
  // `path` is a Windows path the machine's files reach.
  HistoryStore(platform::Files& files, std::string path, std::uint64_t limit = kHistoryLimit);

  const std::string& Path() const { return path_; }
  // The entries, oldest first (reads the file).
  std::vector<Entry> Entries();
  // Entry `id`, without copying the others; nothing when there is none.
  std::optional<Entry> Find(std::uint64_t id);
  // Writes `entry` with the next id, marked incomplete; its id, or nothing
  // when the history records nothing or the file cannot be written.
  std::optional<std::uint64_t> Begin(Entry entry);
  // The mark that the changes of entry `id` have landed.
  bool MarkComplete(std::uint64_t id);
  // Empties the history (a new file); false when it cannot be written.
  bool Clear();
  // How many of the oldest entries were dropped to keep the file within its limit
  // since the history was last cleared or begun.
  std::uint64_t DroppedCount();
  // What the user should know about the file (set aside, of a later
  // format), each said once; empty when nothing.
  std::string TakeNotice();

 private:
  // Brings `history_` up to the file as it is now (read again only when its
  // size changed); a damaged one is set aside and the history is empty.
  // False when it is of a later format or cannot be set aside.
  bool Load();
  // False when it stays where it is.
  bool SetAside();
  // The first free name the file can be set aside under: "History-damaged-1.dat".
  std::optional<std::string> AsideName();
  // Keeps the whole file aside and goes on with its records before the one
  // it ends inside; false when it cannot.
  bool DropCutShortRecord(const std::string& bytes, std::size_t cut_short_at);
  // Says once that the damaged file stays and nothing is recorded; false.
  bool NotSetAside();
  // Puts `history_`, just changed by `record`, in the file: `record` is
  // appended, or the file rewritten without its oldest entries when the
  // limit would be passed.
  bool Save(const std::string& record);
  bool Rewrite();

  platform::Files& files_;
  std::string path_;
  std::uint64_t limit_;
  ParsedHistory history_;              // the file as last read or written
  std::optional<std::uint64_t> size_;  // its size then; nothing when not known
  std::string notice_;
  bool newer_said_ = false;
  bool damage_said_ = false;
};

}  // namespace veltrix::history
