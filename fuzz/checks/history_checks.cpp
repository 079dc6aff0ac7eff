/*
 * Parses arbitrary bytes as a change history and requires that a refused file yields no entries,
 * that the intact start of a truncated one stands alone, and that writing and rereading loses
 * nothing.
 */
#include "checks/fuzz_checks.h"
#include "history/history_file.h"

namespace veltrix::fuzz {

void CheckHistoryFile(std::string_view bytes) {
  const history::ParsedHistory parsed = history::ParseHistory(bytes);
  if (parsed.state != history::FileState::Good) {
    if (!parsed.entries.empty()) throw CheckFailed("a history file that is not read still gave entries");
    return;
  }
  // Here cut_short_at serves as a byte count: the prefix of that length must parse as Good, with
  // no further cut.
  if (parsed.cut_short_at != 0) {
    // The store goes on with the file cut back to its whole records.
    const history::ParsedHistory kept = history::ParseHistory(bytes.substr(0, parsed.cut_short_at));
    if (kept.state != history::FileState::Good || kept.cut_short_at != 0 || kept.entries != parsed.entries)
      throw CheckFailed("a history file cut back to its whole records does not read as they did");
  }
  const history::ParsedHistory reread = history::ParseHistory(history::WriteHistory(parsed));
  if (reread.state != history::FileState::Good || reread.entries != parsed.entries ||
      reread.next_id != parsed.next_id || reread.dropped != parsed.dropped)
    throw CheckFailed("a history file written from its entries does not read back as them");
}

}  // namespace veltrix::fuzz
