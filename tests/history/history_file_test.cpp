/*
 * Pins down the byte format of the history file by building files from the record writers and
 * parsing them back. A file is a header followed by records, and a completion mark is a record of
 * its own that names an earlier entry by id. The tests separate three outcomes: a file that merely
 * stops inside a record stays Good and reports where, altered content is Damaged, and a valid
 * header with a higher format number is Newer.
 */
#include "history/history_file.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "history/crc32.h"

namespace veltrix::history {
namespace {

using registry::RegChange;
using registry::RegValue;
using registry::Root;

// The three changes cover different shapes: a value with both a before and an after, a key change
// whose name holds UTF-8 bytes beyond ASCII, and a value that did not exist before, so only its
// after is set.
Entry SampleEntry(std::uint64_t id) {
  Entry e;
  e.id = id;
  e.time = 1'765'000'000;
  e.page = "misc";
  e.action = "apply";
  RegChange value;
  value.root = Root::CurrentUser;
  value.key = "Software\\Microsoft\\Windows\\CurrentVersion\\Policies\\Explorer";
  value.name = "NoFileMenu";
  value.before = RegValue{registry::ValueType::Dword, {0, 0, 0, 0}};
  value.after = RegValue{registry::ValueType::Dword, {1, 0, 0, 0}};
  RegChange key;
  key.kind = RegChange::Kind::Key;
  key.root = Root::LocalMachine;
  key.key = "Software\\Classes\\.t\xC3\xA9xt";
  key.key_before = true;
  RegChange created;
  created.root = Root::Users;
  created.key = ".DEFAULT\\Control Panel\\Desktop";
  created.after = RegValue{registry::ValueType::Sz, {'x', 0, 0, 0}};
  e.changes = {value, key, created};
  return e;
}

std::string SampleFile() {
  return FileHeader() + EntryRecord(SampleEntry(1)) + CompleteRecord(1) + EntryRecord(SampleEntry(2));
}

TEST(HistoryFile, EntriesComeBackAsWrittenWithTheirMarks) {
  const ParsedHistory parsed = ParseHistory(SampleFile());
  ASSERT_EQ(parsed.state, FileState::Good);
  ASSERT_EQ(parsed.entries.size(), 2u);
  Entry first = SampleEntry(1);
  // The entry record was written without completion; the flag can only come from the mark that
  // follows it.
  first.complete = true;
  EXPECT_EQ(parsed.entries[0], first);
  EXPECT_EQ(parsed.entries[1], SampleEntry(2));  // no mark: incomplete
  EXPECT_EQ(ParseHistory(FileHeader()).entries.size(), 0u);
}

TEST(HistoryFile, AFileEndingInsideARecordKeepsTheRecordsBeforeIt) {
  const std::string file = SampleFile();
  const std::size_t header = FileHeader().size();
  const std::size_t first = header + EntryRecord(SampleEntry(1)).size();
  const std::size_t second = first + CompleteRecord(1).size();
  const std::size_t boundaries[] = {header, first, second};
  // Every possible length is tried. upper_bound finds the first boundary past n, so the one before
  // it is the last record end that still fits. Cutting at n = first leaves one whole entry and
  // reports 0, while first - 1 falls back to header with no entries.
  for (std::size_t n = header; n < file.size(); ++n) {
    const ParsedHistory parsed = ParseHistory(file.substr(0, n));
    ASSERT_EQ(parsed.state, FileState::Good) << "cut at " << n;
    // The record the cut falls in is left out; the ones before stand.
    const std::size_t whole = *std::prev(std::upper_bound(std::begin(boundaries), std::end(boundaries), n));
    EXPECT_EQ(parsed.cut_short_at, n == whole ? 0 : whole) << "cut at " << n;
    EXPECT_EQ(parsed.entries.size(), whole < first ? 0u : 1u) << "cut at " << n;
  }
  // A file shorter than its header, the empty one included, is damage rather than a cut-short
  // history.
  for (std::size_t n = 0; n < header; ++n) EXPECT_EQ(ParseHistory(file.substr(0, n)).state, FileState::Damaged) << n;
}

TEST(HistoryFile, EveryChangedByteIsDamage) {
  const std::string file = SampleFile();
  const std::size_t header = FileHeader().size();
  const std::size_t first = header + EntryRecord(SampleEntry(1)).size();
  const std::size_t starts[] = {header, first, first + CompleteRecord(1).size()};
  for (std::size_t i = 0; i < file.size(); ++i) {
    std::string changed = file;
    // Flipping one bit guarantees that the byte really differs.
    changed[i] = static_cast<char>(changed[i] ^ 0x10);
    const ParsedHistory parsed = ParseHistory(changed);
    // A length that runs past the end reads as a file that ends inside that
    // record: what follows is left out, as after a run stopped while writing.
    const std::size_t record = *std::prev(std::upper_bound(std::begin(starts), std::end(starts), std::max(i, header)));
    // Only the four length bytes at a record's start may give this result. A changed length that
    // still ends within the file must be caught as damage below.
    if (i >= header && i < record + 4 && parsed.state == FileState::Good) {
      EXPECT_EQ(parsed.cut_short_at, record) << "byte " << i;
      continue;
    }
    EXPECT_EQ(parsed.state, FileState::Damaged) << "byte " << i;
  }
  EXPECT_EQ(ParseHistory(file + CompleteRecord(9)).state, FileState::Damaged);  // a mark for no entry
}

TEST(HistoryFile, AStartRecordCarriesTheNextIdAndTheDroppedCount) {
  const ParsedHistory parsed = ParseHistory(FileHeader() + StartRecord(10, 7) + EntryRecord(SampleEntry(12)));
  ASSERT_EQ(parsed.state, FileState::Good);
  // The start record says 10, but entry 12 is already used, so the next id is the larger of 10 and
  // 12 + 1.
  EXPECT_EQ(parsed.next_id, 13u);  // an entry above the start goes first
  EXPECT_EQ(parsed.dropped, 7u);
  EXPECT_EQ(ParseHistory(FileHeader() + StartRecord(10, 7)).next_id, 10u);
  EXPECT_EQ(ParseHistory(SampleFile() + StartRecord(10, 7)).state, FileState::Damaged);  // only first

  // Written back, a start record appears only when the entries do not say it all.
  EXPECT_EQ(WriteHistory(ParseHistory(SampleFile())), FileHeader() + EntryRecord(SampleEntry(1)) +
                                                          CompleteRecord(1) + EntryRecord(SampleEntry(2)));
  ParsedHistory cleared;
  // With no entries left to derive it from, the id 5 would be lost without a start record.
  cleared.next_id = 5;
  EXPECT_EQ(WriteHistory(cleared), FileHeader() + StartRecord(5, 0));
}

TEST(HistoryFile, ALaterFormatIsNotDamage) {
  std::string later = FileHeader().substr(0, 12);
  // Byte 8 holds the low byte of the format number. The checksum over these 12 bytes is computed
  // anew and appended lowest byte first; with the old one, the altered header would count as
  // Damaged, not Newer.
  later[8] = static_cast<char>(kHistoryFormat + 1);
  const std::uint32_t sum = Crc32(later);
  for (int i = 0; i < 4; ++i) later.push_back(static_cast<char>(sum >> (8 * i)));
  later += "records laid out as that version lays them out";
  const ParsedHistory parsed = ParseHistory(later);
  EXPECT_EQ(parsed.state, FileState::Newer);
  EXPECT_TRUE(parsed.entries.empty());
}

}  // namespace
}  // namespace veltrix::history
