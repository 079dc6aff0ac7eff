#pragma once
// The change history on disk: one file in the machine's application-data
// folder for Veltrix, beside "Veltrix.ini". An entry is written, marked
// incomplete, before its changes land and marked complete after them.
// A damaged file is set aside under a new name, said once, and a new one is
// started; a file of a later format is left alone and nothing is recorded.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_entry.h"
#include "platform/platform.h"

namespace veltrix::history {

inline constexpr std::string_view HistoryFileName = "History.dat";

class HistoryStore {
 public:
  // `path` is a Windows path the machine's files reach.
  HistoryStore(platform::Files& files, std::string path);

  const std::string& Path() const { return path_; }
  // The entries, oldest first (reads the file).
  std::vector<Entry> Entries();
  // Writes `entry` with the next id, marked incomplete; its id, or nothing
  // when the history records nothing or the file cannot be written.
  std::optional<std::uint64_t> Begin(Entry entry);
  // The mark that the changes of entry `id` have landed.
  bool MarkComplete(std::uint64_t id);
  // What the user should know about the file (set aside, of a later
  // format), each said once; empty when nothing.
  std::string TakeNotice();

 private:
  // The file as it is now; a damaged one is set aside and the result is an
  // empty history. Nothing when it is of a later format.
  std::optional<std::vector<Entry>> Load();
  // False when it stays where it is.
  bool SetAside();
  bool Append(const std::string& record);

  platform::Files& files_;
  std::string path_;
  std::string bytes_;  // the file as last read or written
  std::string notice_;
  bool newer_said_ = false;
  bool damage_said_ = false;
};

}  // namespace veltrix::history
