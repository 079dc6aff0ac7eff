/*
 * Runs HistoryStore on files held in memory and checks both its answers and the raw bytes left at
 * kPath. Begin adds an entry and returns its id, and MarkComplete later confirms that id. A second
 * store on the same files plays the next run or another process, so what it sees can only have
 * come through the file. Some tests change the bytes between calls, which the store has to notice
 * on its next call. Problems do not fail loudly: they are kept as a notice that TakeNotice hands
 * out once.
 */
#include "history/history_store.h"

#include <gtest/gtest.h>

#include "history/crc32.h"
#include "history/history_file.h"
#include "support/memory_files.h"

namespace veltrix::history {
namespace {

constexpr const char* kPath = "C:\\users\\me\\AppData\\Roaming\\History.dat";
constexpr const char* kAside = "C:\\users\\me\\AppData\\Roaming\\History-damaged-1.dat";

// The id is left unset because Begin assigns it. Entries from this helper differ only in their
// page, which makes their sizes easy to reckon with in the limit tests.
Entry Apply(std::string page) {
  Entry e;
  e.page = std::move(page);
  e.action = "apply";
  registry::RegChange c;
  c.key = "Software\\P";
  c.name = "V";
  c.after = registry::RegValue{registry::ValueType::Dword, {1, 0, 0, 0}};
  e.changes = {c};
  return e;
}

TEST(HistoryStore, NumbersEntriesAndMarksThemComplete) {
  testing::MemoryFiles files;
  HistoryStore store(files, kPath);
  const auto first = store.Begin(Apply("misc"));
  ASSERT_EQ(first, 1u);
  EXPECT_TRUE(store.MarkComplete(*first));
  EXPECT_EQ(store.Begin(Apply("desktop")), 2u);

  // Another store (the next run) reads what this one wrote.
  HistoryStore next(files, kPath);
  const auto entries = next.Entries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].page, "misc");
  EXPECT_TRUE(entries[0].complete);
  EXPECT_EQ(entries[1].id, 2u);
  EXPECT_FALSE(entries[1].complete);
  EXPECT_EQ(next.TakeNotice(), "");
}

TEST(HistoryStore, ADamagedFileIsSetAsideOnceAndANewOneStarted) {
  testing::MemoryFiles files;
  HistoryStore store(files, kPath);
  store.Begin(Apply("misc"));
  // The added record is well formed in itself; it is damage only because entry 9 does not exist.
  const std::string damaged = files.files[kPath] + CompleteRecord(9);  // a mark for no entry
  files.files[kPath] = damaged;

  EXPECT_TRUE(store.Entries().empty());
  EXPECT_EQ(files.files[kAside], damaged);
  EXPECT_EQ(store.TakeNotice(), std::string("The history file \"") + kPath + "\" was damaged; it was set aside as \"" +
                                    kAside + "\" and a new one was started.");
  EXPECT_EQ(store.TakeNotice(), "");
  // Numbering starts over at 1, since the new file knows nothing of the ids in the one set aside.
  EXPECT_EQ(store.Begin(Apply("misc")), 1u);
  EXPECT_EQ(ParseHistory(files.files[kPath]).entries.size(), 1u);
  EXPECT_EQ(store.TakeNotice(), "");
}

TEST(HistoryStore, ARecordCutShortIsDroppedAndTheFileKeptAside) {
  testing::MemoryFiles files;
  HistoryStore store(files, kPath);
  const auto first = store.Begin(Apply("misc"));
  ASSERT_TRUE(first && store.MarkComplete(*first));
  const std::string whole = files.files[kPath];
  // A run stopped while appending the next entry's record.
  const std::string cut = whole + EntryRecord(Apply("explorer")).substr(0, 9);
  files.files[kPath] = cut;

  HistoryStore next(files, kPath);
  const auto entries = next.Entries();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].complete);
  EXPECT_EQ(files.files[kAside], cut);
  EXPECT_EQ(files.files[kPath], whole);
  EXPECT_EQ(next.TakeNotice(), std::string("The history file \"") + kPath +
                                   "\" ended inside a record (Veltrix was stopped while writing it); the file was kept as \"" +
                                   kAside + "\" and the history goes on without that record.");
  // Unlike after damage, the surviving entries are kept, so numbering goes on from them.
  EXPECT_EQ(next.Begin(Apply("misc")), 2u);
  EXPECT_EQ(ParseHistory(files.files[kPath]).entries.size(), 2u);
}

TEST(HistoryStore, AFileOfALaterFormatIsLeftAloneAndNothingRecorded) {
  testing::MemoryFiles files;
  std::string later = FileHeader();
  // Raises the format number, drops the old checksum by cutting to 12 bytes and appends a matching
  // one, so that the header is valid and only its version is unknown.
  later[8] = static_cast<char>(kHistoryFormat + 1);
  later.resize(12);
  const std::uint32_t sum = Crc32(later);
  for (int i = 0; i < 4; ++i) later.push_back(static_cast<char>(sum >> (8 * i)));
  later += "more";
  files.files[kPath] = later;

  HistoryStore store(files, kPath);
  EXPECT_EQ(store.Begin(Apply("misc")), std::nullopt);
  EXPECT_EQ(store.Begin(Apply("misc")), std::nullopt);
  EXPECT_EQ(files.files[kPath], later);
  // One file means that no copy was set aside either.
  EXPECT_EQ(files.files.size(), 1u);
  EXPECT_EQ(store.TakeNotice(), std::string("The history file \"") + kPath +
                                    "\" was written by a newer version of Veltrix; it is left as it is and changes are "
                                    "not recorded.");
  EXPECT_EQ(store.TakeNotice(), "");  // said once
  EXPECT_FALSE(store.Clear());
  EXPECT_EQ(files.files[kPath], later);
}

// Memory files that count whole writes, so appends can be told from rewrites.
struct CountingFiles : testing::MemoryFiles {
  int rewrites = 0;
  // Only whole-file writes pass through here; the tests below rely on appended records leaving the
  // count alone.
  bool WriteFile(const std::string& p, const std::string& data) override {
    ++rewrites;
    return MemoryFiles::WriteFile(p, data);
  }
};

std::vector<std::uint64_t> Ids(const std::vector<Entry>& entries) {
  std::vector<std::uint64_t> ids;
  for (const auto& e : entries) ids.push_back(e.id);
  return ids;
}

TEST(HistoryStore, RecordsAreAppendedAndAnotherWritersEntriesAreSeen) {
  CountingFiles files;
  HistoryStore store(files, kPath);
  ASSERT_EQ(store.Begin(Apply("misc")), 1u);
  // Kept to prove later that these bytes are still the start of the file after more records were
  // added.
  const std::string first = files.files[kPath];
  ASSERT_TRUE(store.MarkComplete(1));
  // Another copy (the CLI beside the window) adds an entry in between.
  HistoryStore other(files, kPath);
  ASSERT_EQ(other.Begin(Apply("desktop")), 2u);
  // This store last saw only entry 1. Getting 3 shows that it takes in the other writer's entry
  // before numbering its own; a cached next id would give 2 a second time.
  ASSERT_EQ(store.Begin(Apply("logon")), 3u);

  EXPECT_EQ(files.rewrites, 1);  // only the new file was written whole
  EXPECT_EQ(files.files[kPath].substr(0, first.size()), first);
  EXPECT_EQ(Ids(HistoryStore(files, kPath).Entries()), (std::vector<std::uint64_t>{1, 2, 3}));
  EXPECT_FALSE(store.MarkComplete(9));  // no such entry: no mark that would spoil the file
  EXPECT_EQ(ParseHistory(files.files[kPath]).state, FileState::Good);
}

TEST(HistoryStore, TheOldestEntriesAreDroppedAtTheLimitAndIdsKeepCounting) {
  CountingFiles files;
  Entry sample = Apply("misc");
  sample.id = 1;
  sample.complete = true;
  // The sample is flagged complete so that its size takes in the completion mark. Five finished
  // entries therefore fill the limit exactly without passing it.
  const std::uint64_t limit = FileHeader().size() + 5 * EntrySize(sample);
  HistoryStore store(files, kPath, limit);
  for (std::uint64_t id = 1; id <= 5; ++id) {
    ASSERT_EQ(store.Begin(Apply("misc")), id);
    ASSERT_TRUE(store.MarkComplete(id));
  }
  EXPECT_EQ(files.rewrites, 1);
  EXPECT_EQ(store.DroppedCount(), 0u);

  // The sixth passes the limit: one rewrite keeps three quarters of it at most.
  ASSERT_EQ(store.Begin(Apply("misc")), 6u);
  EXPECT_EQ(files.rewrites, 2);
  EXPECT_LE(files.files[kPath].size(), limit);
  const auto kept = Ids(store.Entries());
  // Three quarters of a five-entry limit is room for about 3.75 entries, so the newest three stay
  // and 1 to 3 are dropped. Trimming below the limit leaves space for further appends before the
  // next rewrite.
  EXPECT_EQ(kept, (std::vector<std::uint64_t>{4, 5, 6}));
  EXPECT_EQ(store.DroppedCount(), 3u);
  ASSERT_TRUE(store.MarkComplete(6));

  HistoryStore reopened(files, kPath, limit);
  EXPECT_EQ(Ids(reopened.Entries()), kept);
  // The count survives a new store because it is saved in the file, not just held in memory.
  EXPECT_EQ(reopened.DroppedCount(), 3u);
  EXPECT_TRUE(reopened.Entries().back().complete);
  EXPECT_EQ(reopened.Begin(Apply("misc")), 7u);
}

TEST(HistoryStore, AnEntryLargerThanTheLimitIsKeptAlone) {
  testing::MemoryFiles files;
  HistoryStore store(files, kPath, 200);
  ASSERT_EQ(store.Begin(Apply("misc")), 1u);
  Entry big = Apply("misc");
  // The 300 data bytes alone exceed the limit of 200, so no trimming could make this entry fit.
  // The newest entry is still recorded, at the cost of the older one.
  big.changes[0].after->data.assign(300, 7);
  ASSERT_EQ(store.Begin(big), 2u);
  EXPECT_EQ(Ids(store.Entries()), (std::vector<std::uint64_t>{2}));
  EXPECT_EQ(store.DroppedCount(), 1u);
}

TEST(HistoryStore, ClearEmptiesTheHistoryButIdsAreNotShownTwice) {
  testing::MemoryFiles files;
  Entry sample = Apply("misc");
  // There is room for two entries and ten bytes, so four calls to Begin are sure to drop some.
  const std::uint64_t limit = FileHeader().size() + 2 * EntrySize(sample) + 10;
  HistoryStore store(files, kPath, limit);
  for (int i = 0; i < 4; ++i) store.Begin(Apply("misc"));
  ASSERT_GT(store.DroppedCount(), 0u);

  ASSERT_TRUE(store.Clear());
  EXPECT_TRUE(store.Entries().empty());
  EXPECT_EQ(store.DroppedCount(), 0u);
  HistoryStore reopened(files, kPath, limit);
  EXPECT_TRUE(reopened.Entries().empty());
  EXPECT_EQ(reopened.DroppedCount(), 0u);
  // Ids 1 to 4 were handed out before the clearing, and the emptied file still carries the next
  // one.
  EXPECT_EQ(reopened.Begin(Apply("misc")), 5u);

  testing::MemoryFiles none;  // clearing a history never begun makes an empty file
  EXPECT_TRUE(HistoryStore(none, kPath).Clear());
  // Nothing was numbered or dropped here, so the header alone says it all and no start record is
  // written.
  EXPECT_EQ(none.files[kPath], FileHeader());
}

}  // namespace
}  // namespace veltrix::history
