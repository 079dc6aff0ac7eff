#pragma once
// The history file's bytes. A header (the magic "VLXHIST\0", the format
// version and a CRC-32 of both), then records appended one after another:
// each its payload length, its type, the payload and a CRC-32 of type and
// payload. An entry record is written before its changes land; a mark
// record naming the entry follows once they have. A file rewritten to drop
// its oldest entries, or emptied, starts with a start record: the id the
// next entry takes at least, and how many entries were dropped since the
// history was begun or last emptied. Numbers are little-endian.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "history/history_entry.h"

namespace veltrix::history {

inline constexpr std::uint32_t kHistoryFormat = 1;

std::string FileHeader();
std::string EntryRecord(const Entry& entry);
std::string CompleteRecord(std::uint64_t id);
std::string StartRecord(std::uint64_t next_id, std::uint64_t dropped);

enum class FileState : std::uint8_t { Good, Damaged, Newer };

struct ParsedHistory {
  FileState state = FileState::Good;
  std::vector<Entry> entries;  // in the order written; empty unless Good
  std::uint64_t next_id = 1;   // above every id the file has held
  std::uint64_t dropped = 0;
  // Where a last record that the file ends inside begins (a run stopped
  // while appending it); 0 when the file ends with a whole record. Such a
  // record never described a change that landed: the records before it stand.
  std::size_t cut_short_at = 0;
};

// Reads a whole file. Any byte out of place (a short header, a
// checksum that does not match, an unknown record type, a mark for no
// entry, a start record after the first) makes it Damaged; a header of a
// later format is Newer. A file that ends inside its last record is Good up
// to that record (`cut_short_at`).
ParsedHistory ParseHistory(std::string_view bytes);
// A whole file that reads back as `history`: a start record only when the
// entries alone would not give its next id and dropped count.
std::string WriteHistory(const ParsedHistory& history);
// The bytes `entry` takes in a file written by WriteHistory.
std::size_t EntrySize(const Entry& entry);

}  // namespace veltrix::history
