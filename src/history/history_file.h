#pragma once
// The history file's bytes. A header (the magic "VLXHIST\0", the format
// version and a CRC-32 of both), then records appended one after another:
// each its payload length, its type, the payload and a CRC-32 of type and
// payload. An entry record is written before its changes land; a mark
// record naming the entry follows once they have. Numbers are little-endian.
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

enum class FileState : std::uint8_t { Good, Damaged, Newer };

struct ParsedHistory {
  FileState state = FileState::Good;
  std::vector<Entry> entries;  // in the order written; empty unless Good
};

// Reads a whole file. Any byte out of place (a short header or record, a
// checksum that does not match, an unknown record type, a mark for no
// entry) makes it Damaged; a header of a later format is Newer.
ParsedHistory ParseHistory(std::string_view bytes);

}  // namespace veltrix::history
