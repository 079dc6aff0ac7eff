// Disk Cleanup's scan and removal on real folders of a machine.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/form_model.h"
#include "machine/machine_platform.h"
#include "pages/diskclean/general_page.h"
#include "platform/registry/registry_session.h"
#include "support/temp_folder.h"
#include "ui/queued_dialogs.h"

namespace veltrix::testing {
namespace {

namespace fs = std::filesystem;

// Each member is built from those above it: the folder, the machine in it, its platform view, the
// session, the form and then the form's pages. Reordering them would use a member before it
// exists, and destruction in reverse keeps the folder until the machine is closed.
struct DiskCleanup : ::testing::Test {
  TempFolder tmp;
  std::unique_ptr<machine::MachinePlatform> machine = machine::MachinePlatform::Open(tmp / "machine");
  platform::Platform platform = machine->View();
  registry::RegistrySession reg{machine->Registry()};
  ui::QueuedDialogs dialogs;
  app::FormModel form{reg, dialogs, platform};
  // A cast to a reference throws when the page is of another type, so a wrong id fails at once
  // instead of giving a null page.
  pages::DiskCleanGeneralPage& general =
      dynamic_cast<pages::DiskCleanGeneralPage&>(*form.PageOf(pages::PageIds::DiskCleanGeneral));
  pages::DiskCleanAdvancedPage& advanced =
      dynamic_cast<pages::DiskCleanAdvancedPage&>(*form.PageOf(pages::PageIds::DiskCleanAdvanced));
  pages::DiskCleanFiltersPage& filters =
      dynamic_cast<pages::DiskCleanFiltersPage&>(*form.PageOf(pages::PageIds::DiskCleanFilters));
  ui::Control& results = general.DListView1;
  // Drive C: of the machine is this folder, so c / "junk" on the host is C:\junk to the pages.
  fs::path c = tmp / "machine" / "drive_c";

  fs::path File(const fs::path& relative, std::size_t bytes = 1) {
    const fs::path p = c / relative;
    fs::create_directories(p.parent_path());
    // The stream is a temporary and closes at the end of this statement, so the file has its full
    // size before a scan or a change of permissions.
    std::ofstream(p, std::ios::binary) << std::string(bytes, 'x');
    return p;
  }
  // Scans and waits for the finish.
  void Scan(const std::string& locations) {
    // The scan may still be running when StartScan returns, so the rows and the label can be
    // checked only after Wait.
    general.StartScan(locations);
    general.Wait();
  }
  std::vector<std::string> Rows() const {
    std::vector<std::string> out;
    // The first sub-item is the folder with its closing backslash and the caption is the file
    // name: "C:\junk\" and "a.tmp" give "C:\junk\a.tmp".
    for (const auto& row : results.Items()) out.push_back(row.sub_items[0] + row.caption);
    return out;
  }
  void CheckAll() { general.SelectAll1.Click(); }
};

TEST_F(DiskCleanup, WalksDepthFirstMasksLastToFirstAndNeverThroughLinks) {
  File("junk/a.tmp");
  File("junk/~a.tmp");  // matched by "*.tmp" and by "~*.*": two rows
  File("junk/keep.txt");
  File("junk/sub/b.bak");
  File("junk/sub/deeper/c.old");
  File("junk/sub2/d.chk");
  fs::create_directories(tmp / "outside");
  // The name matches a mask, so following the link would show up as an extra row.
  std::ofstream(tmp / "outside" / "e.tmp") << "x";
  fs::create_directory_symlink(tmp / "outside", c / "junk" / "link");  // a link out of the tree
  // The target is relative to the link's own folder, junk/sub, so it leads back to junk.
  fs::create_directory_symlink("..", c / "junk" / "sub" / "loop");     // a loop
  fs::create_symlink(tmp / "outside" / "e.tmp", c / "junk" / "f.tmp");  // a link to a file is no found file

  // Locations are separated by semicolons. The first two are the same folder in different case,
  // and the third does not exist.
  Scan("c:\\junk;C:\\JUNK;C:\\nothere");
  auto rows = Rows();
  // The six are a.tmp, ~a.tmp twice, b.bak, c.old and d.chk. Later checks index into the list, so
  // a wrong count has to stop the test.
  ASSERT_EQ(rows.size(), 6u) << ::testing::PrintToString(rows);
  // The last mask first: "*.tmp" lists both files, then "~*.*" the second one again.
  EXPECT_EQ(rows[2], "C:\\junk\\~a.tmp");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), "C:\\junk\\~a.tmp"), 2);
  // Depth first: a folder's files, then each subfolder entirely before the next.
  auto at = [&](const char* path) { return std::find(rows.begin(), rows.end(), path) - rows.begin(); };
  const auto b = at("C:\\junk\\sub\\b.bak"), deeper = at("C:\\junk\\sub\\deeper\\c.old"), d = at("C:\\junk\\sub2\\d.chk");
  EXPECT_EQ(deeper, b + 1);
  // The file system may give sub and sub2 in either order. With sub2 first, d.chk is at 3, right
  // after junk's three rows; with sub first, b.bak and c.old come before it and it is at 5. At 4
  // it would split sub from its subfolder.
  EXPECT_TRUE(d == 3 || d == 5) << ::testing::PrintToString(rows);
  // junk, sub, deeper, sub2, and the missing location; the duplicate is walked once.
  EXPECT_EQ(general.DirLabel.Caption().rfind("5 folder(s) scanned and 6 file(s) found - ", 0), 0u)
      << general.DirLabel.Caption();
  EXPECT_TRUE(general.DScanbutton.Enabled());
  EXPECT_FALSE(general.DStopbutton.Enabled());
}

TEST_F(DiskCleanup, AttributeAndSizeLimitsDecideWhichMatchesAreListed) {
  File("t/small.tmp", 1023);
  File("t/exact.tmp", 1024);
  File("t/big.tmp", 5000);
  fs::permissions(File("t/ro.tmp", 2048), fs::perms::owner_read);
  File("t/.hidden.tmp", 2048);

  // The limit is in units of 1024 bytes and inclusive: exact.tmp with 1024 bytes passes, small.tmp
  // with 1023 does not.
  advanced.DSizeMin.SetValue(1);
  Scan("C:\\t");
  EXPECT_EQ(results.Items().size(), 4u);  // all but the 1023-byte file

  // The upper limit of 4096 bytes drops big.tmp. The other two fit at 2048 bytes and go by
  // attribute: ro.tmp because the owner cannot write it, .hidden.tmp because of its leading dot.
  advanced.DSizeMax.SetValue(4);
  advanced.DReadonly.SetChecked(false);
  advanced.DHidden.SetChecked(false);
  Scan("C:\\t");
  EXPECT_EQ(Rows(), std::vector<std::string>{"C:\\t\\exact.tmp"});

  advanced.DArchive.SetChecked(false);  // every plain file carries the archive bit
  Scan("C:\\t");
  EXPECT_TRUE(results.Items().empty());
}

TEST_F(DiskCleanup, RefusesToStartWithoutLocationsOrFilters) {
  auto& paths = dynamic_cast<pages::DiskCleanPathsPage&>(*form.PageOf(pages::PageIds::DiskCleanPaths));
  paths.DCheckBox1.SetChecked(true);
  general.DScanbutton.Click();
  EXPECT_EQ(dialogs.messages.back().text, "You have not selected drive(s) or path to scan.");
  // With the filter list emptied and a location given, the filters are the one thing missing.
  // Scan's Wait must return even though no scan was started.
  filters.DListView2.SetItems({});
  Scan("C:\\");
  EXPECT_EQ(dialogs.messages.back().text, "There is no valid filter enabled.");
  EXPECT_FALSE(general.Scanning());
  EXPECT_TRUE(general.DScanbutton.Enabled());
}

TEST_F(DiskCleanup, HeaderClicksSortAndShowTheirArrow) {
  // The sizes tell a sort by number from one by text: by number 9, 10, 100 gives A, b, c, while as
  // text 10, 100, 9 would give b, c, A.
  File("s/b.tmp", 10 * 1024);
  File("s/A.tmp", 9 * 1024);
  File("s/c.tmp", 100 * 1024);
  Scan("C:\\s");
  auto names = [&] {
    std::string out;
    for (const auto& row : results.Items()) out += row.caption + " ";
    return out;
  };
  results.HeaderClick(2);
  EXPECT_EQ(names(), "A.tmp b.tmp c.tmp ");
  // Image 1 marks an ascending column, 2 a descending one and -1 a column without an arrow.
  EXPECT_EQ(results.HeaderImage(2), 1);
  results.HeaderClick(2);
  EXPECT_EQ(names(), "c.tmp b.tmp A.tmp ");
  EXPECT_EQ(results.HeaderImage(2), 2);
  results.HeaderClick(0);
  EXPECT_EQ(names(), "A.tmp b.tmp c.tmp ");
  EXPECT_EQ(results.HeaderImage(0), 1);
  EXPECT_EQ(results.HeaderImage(2), -1);
  // Column 0 is already ascending at this point, so without the new scan another click would turn
  // it to descending and show image 2.
  Scan("C:\\s");  // after a new scan the first click sorts ascending again
  results.HeaderClick(0);
  EXPECT_EQ(results.HeaderImage(0), 1);
}

TEST_F(DiskCleanup, StopEndsARunningScanWithTheAbortedText) {
  // The 3000 folders, spread over 30 parents, are there to keep the scan busy long enough for the
  // click on Stop to find it running.
  for (int i = 0; i < 3000; ++i) fs::create_directories(c / "many" / std::to_string(i % 30) / std::to_string(i));
  general.StartScan("C:\\many");
  general.DStopbutton.Click();
  // Nothing waits between the click and this check, so Stop itself must have ended the scan before
  // it returns.
  EXPECT_FALSE(general.Scanning());
  EXPECT_EQ(general.DirLabel.Caption().rfind("Search aborted - ", 0), 0u) << general.DirLabel.Caption();
  EXPECT_TRUE(general.DScanbutton.Enabled());
  EXPECT_FALSE(general.DStopbutton.Enabled());
}

TEST_F(DiskCleanup, DeletingCountsWhatCouldNotBeRemoved) {
  File("r/a.tmp");
  File("r/~b.tmp");  // two rows, removed once
  const fs::path gone = File("r/gone.tmp");
  fs::permissions(File("r/ro.tmp"), fs::perms::owner_read);
  const fs::path swapped = File("r/swapped.tmp");
  File("r/unchecked.bak");
  Scan("C:\\r");
  // Seven rows for six files, because ~b.tmp matches two masks.
  ASSERT_EQ(results.Items().size(), 7u);
  CheckAll();
  results.SetItemChecked(0, false);  // unchecked.bak ("*.bak" comes before "*.tmp")
  ASSERT_EQ(results.Items()[0].caption, "unchecked.bak");
  fs::remove(gone);
  fs::remove(swapped);
  // The path still has a checked row but is now a link, which the removal must neither delete nor
  // follow to its target.
  fs::create_symlink(tmp / "outside-file", swapped);  // now a link: left alone
  std::ofstream(tmp / "outside-file") << "keep";

  advanced.SelectMode(advanced.DRButton1);
  dialogs.QueueAnswer(ui::MessageResult::Yes);
  general.DBitBtn5.Click();
  EXPECT_EQ(dialogs.messages.front().text, "Are you sure to delete all selected files?");
  // The three are gone.tmp, swapped.tmp and the second row of ~b.tmp, whose file went with the
  // first. The read-only ro.tmp is deleted and not counted.
  EXPECT_EQ(dialogs.messages.back().text, "3 file(s) have not been deleted because of some errors.");
  EXPECT_FALSE(fs::exists(c / "r/a.tmp"));
  EXPECT_FALSE(fs::exists(c / "r/~b.tmp"));
  EXPECT_FALSE(fs::exists(c / "r/ro.tmp"));
  EXPECT_TRUE(fs::exists(c / "r/unchecked.bak"));
  EXPECT_TRUE(fs::is_symlink(swapped));
  EXPECT_TRUE(fs::exists(tmp / "outside-file"));
  auto rows = Rows();
  // Folder order is not fixed, so the rows are sorted before comparing. What remains is the
  // unchecked row and the three that failed.
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{"C:\\r\\gone.tmp", "C:\\r\\swapped.tmp", "C:\\r\\unchecked.bak",
                                            "C:\\r\\~b.tmp"}));
}

TEST_F(DiskCleanup, MovingAsksToCreateAMissingFolder) {
  File("m/a.tmp");
  fs::permissions(File("m/ro.tmp"), fs::perms::owner_read);
  Scan("C:\\m");
  CheckAll();
  advanced.SelectMode(advanced.DRButton3);
  advanced.DEdit2.SetText("C:\\kept\\junk");
  // The first Yes confirms the operation, the second lets the missing folder be created. Neither
  // C:\kept nor junk in it exists yet, so both levels have to be made.
  dialogs.QueueAnswer(ui::MessageResult::Yes);
  dialogs.QueueAnswer(ui::MessageResult::Yes);
  general.DBitBtn5.Click();
  ASSERT_EQ(dialogs.messages.size(), 2u);
  EXPECT_EQ(dialogs.messages[1].kind, ui::MessageKind::Information);
  EXPECT_EQ(dialogs.messages[1].text.find("Selected folder in Advanced tab does not exist."), 0u);
  EXPECT_TRUE(fs::exists(c / "kept/junk/a.tmp"));
  EXPECT_TRUE(fs::exists(c / "kept/junk/ro.tmp"));
  // Rows whose files were moved leave the list, the read-only file's included.
  EXPECT_TRUE(results.Items().empty());
  EXPECT_TRUE(advanced.DRButton3.Checked());

  // An existing destination asks nothing about it.
  File("m/b.tmp");
  Scan("C:\\m");
  CheckAll();
  // One answer is enough now that the folder exists: the count goes from 2 messages to 3, the new
  // one being the confirmation.
  dialogs.QueueAnswer(ui::MessageResult::Yes);
  general.DBitBtn5.Click();
  EXPECT_EQ(dialogs.messages.size(), 3u);
  EXPECT_TRUE(fs::exists(c / "kept/junk/b.tmp"));
}

TEST_F(DiskCleanup, AnUncreatableMoveFolderFallsBackToTheRecycleBin) {
  // DEdit2 keeps its starting text here, from which no folder can be made.
  advanced.SelectMode(advanced.DRButton3);
  dialogs.QueueAnswer(ui::MessageResult::Yes);
  dialogs.QueueAnswer(ui::MessageResult::Yes);
  general.DBitBtn5.Click();  // nothing checked: no file is touched
  ASSERT_EQ(dialogs.messages.size(), 3u);
  EXPECT_EQ(dialogs.messages[2].text, "Can't create dir. Deleted files will go to Recycle Bin.");
  // The choice itself moves to the other button, so later runs do not try the folder again until
  // the user picks it.
  EXPECT_TRUE(advanced.DRButton2.Checked());
  EXPECT_FALSE(advanced.DRButton3.Checked());
}

}  // namespace
}  // namespace veltrix::testing
