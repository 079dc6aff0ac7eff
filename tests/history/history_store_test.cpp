#include "history/history_store.h"

#include <gtest/gtest.h>

#include "history/crc32.h"
#include "history/history_file.h"
#include "support/memory_files.h"

namespace veltrix::history {
namespace {

constexpr const char* kPath = "C:\\users\\me\\AppData\\Roaming\\History.dat";
constexpr const char* kAside = "C:\\users\\me\\AppData\\Roaming\\History-damaged-1.dat";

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
  std::string damaged = files.files[kPath];
  damaged.pop_back();
  files.files[kPath] = damaged;

  EXPECT_TRUE(store.Entries().empty());
  EXPECT_EQ(files.files[kAside], damaged);
  EXPECT_EQ(store.TakeNotice(), std::string("The history file \"") + kPath + "\" was damaged; it was set aside as \"" +
                                    kAside + "\" and a new one was started.");
  EXPECT_EQ(store.TakeNotice(), "");
  EXPECT_EQ(store.Begin(Apply("misc")), 1u);
  EXPECT_EQ(ParseHistory(files.files[kPath]).entries.size(), 1u);
  EXPECT_EQ(store.TakeNotice(), "");
}

TEST(HistoryStore, AFileOfALaterFormatIsLeftAloneAndNothingRecorded) {
  testing::MemoryFiles files;
  std::string later = FileHeader();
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
  EXPECT_EQ(files.files.size(), 1u);
  EXPECT_EQ(store.TakeNotice(), std::string("The history file \"") + kPath +
                                    "\" was written by a newer version of Veltrix; it is left as it is and changes are "
                                    "not recorded.");
  EXPECT_EQ(store.TakeNotice(), "");  // said once
}

}  // namespace
}  // namespace veltrix::history
