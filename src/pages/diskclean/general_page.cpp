/*
 * Runs a file search with the chosen locations, masks and limits, and shows the results in a list
 * that can be sorted and checked. The scan button and a drop both end in StartScan, which builds
 * the criteria and starts one search object, created on first use and then reused. Its callbacks
 * drive the page from there: the begin notes the time, found files are appended as rows, and the
 * finish writes the summary and restores the buttons. Sorting and the selection commands change a
 * copy of the rows and hand it back whole.
 */
#include "pages/diskclean/general_page.h"

#include <algorithm>
#include <cstdio>

#include "pages/diskclean/result_row.h"
#include "pages/shared/dropped_path.h"
#include "routines/routines.h"
#include "ui/dialogs.h"
#include "ui/ui_thread_queue.h"

namespace veltrix::pages {

using namespace diskclean;

namespace {
constexpr std::string_view kNoLocation = "You have not selected drive(s) or path to scan.";
constexpr std::string_view kNoFilter = "There is no valid filter enabled.";
constexpr std::string_view kDropFoldersOnly = "Please drop only directories or shortcuts to them on Disk Cleanup!";
constexpr std::string_view kAborted = "Search aborted - ";
constexpr int kArrowDown = 1;  // images of the page's small image list
constexpr int kArrowUp = 2;

void ShowError(PageHost& host, std::string_view text) {
  ui::ShowMessageBox(host.Dialogs(), std::string(text), ui::MessageKind::Error, ui::MessageButtons::Ok);
}
}  // namespace

DiskCleanGeneralPage::DiskCleanGeneralPage(PageHost& host, DiskCleanPathsPage& paths, DiskCleanFiltersPage& filters,
                                           DiskCleanAdvancedPage& advanced)
    : Page(host, PageIds::DiskCleanGeneral), paths_(paths), filters_(filters), advanced_(advanced) {
  DStopbutton.SetEnabled(false);
  DScanbutton.OnClick = [this] { ScanClick(); };
  DStopbutton.OnClick = [this] {
    // The search object is first created by StartScan, so it can still be null here.
    if (search_) search_->Abort();
  };
  DBitBtn5.OnClick = [this] { RemoveChecked(); };
  DListView1.OnColumnClick = [this](int column) { ColumnClick(column); };
  DListView1.OnDblClick = [this] { ShowProperties(); };
  SelectAll1.OnClick = [this] { Mark([](const ui::ListItem&) { return true; }); };
  SelectNone1.OnClick = [this] { Mark([](const ui::ListItem&) { return false; }); };
  InvertSelection1.OnClick = [this] { Mark([](const ui::ListItem& row) { return !row.checked; }); };
  // Highlighted rows gain a check mark and the others keep theirs; the next command clears marks
  // on highlighted rows in the same manner.
  SelectHighlited1.OnClick = [this] { Mark([](const ui::ListItem& row) { return row.checked || row.selected; }); };
  UnSelectHighlited1.OnClick = [this] { Mark([](const ui::ListItem& row) { return row.checked && !row.selected; }); };
}

// A scan still running when the program closes is aborted.
DiskCleanGeneralPage::~DiskCleanGeneralPage() { search_.reset(); }

bool DiskCleanGeneralPage::Scanning() const { return search_ && search_->Running(); }

void DiskCleanGeneralPage::Wait() {
  while (Scanning()) Host().UiQueue().WaitAndRunPending();
}

void DiskCleanGeneralPage::ScanClick() {
  const std::string locations = paths_.ScanLocations();
  if (locations.empty()) {
    ShowError(Host(), kNoLocation);
    return;
  }
  StartScan(locations);
}

void DiskCleanGeneralPage::Drop(const std::vector<std::string>& paths) {
  if (Scanning()) return;
  // Only the dropped folders are searched: the Paths sub-page is not consulted.
  std::string locations;
  for (const std::string& dropped : paths) {
    // Shortcuts are resolved first, so the folder test below applies to their target. Dropped
    // items that are not folders are skipped, and the message appears only when no folder is left.
    const std::string path = ResolveDroppedPath(Host(), dropped);
    if (!IsDroppedFolder(Host(), path)) continue;
    if (!locations.empty()) locations += ';';
    locations += path;
  }
  if (locations.empty()) {
    ui::ShowMessageBox(Host().Dialogs(), std::string(kDropFoldersOnly), ui::MessageKind::Information,
                       ui::MessageButtons::Ok);
    return;
  }
  StartScan(locations);
}

void DiskCleanGeneralPage::StartScan(const std::string& locations) {
  // Cleared before the filter check, so earlier results also go when the scan is refused for want
  // of a mask.
  DListView1.ClearItems();
  SearchCriteria criteria;
  criteria.masks = filters_.EnabledMasks();
  if (criteria.masks.empty()) {
    ShowError(Host(), kNoFilter);
    return;
  }
  criteria.locations = locations;
  criteria.allowed_attributes = advanced_.AllowedAttributes();
  // The limits are in kilobytes: 20 becomes 20480 bytes. Widening before the multiplication keeps
  // the product from overflowing a narrower type.
  criteria.min_size = static_cast<std::uint64_t>(advanced_.DSizeMin.Value()) * 1024;
  criteria.max_size = static_cast<std::uint64_t>(advanced_.DSizeMax.Value()) * 1024;
  // No column counts as sorted for the new results, so the first header click sorts ascending
  // whichever column was used before.
  sort_column_ = -1;
  DScanbutton.SetEnabled(false);
  DStopbutton.SetEnabled(true);

  if (!search_) {
    platform::Files* files = Host().Platform().files;
    if (!files) return;
    // The callbacks set below capture this page, so the search must not outlive it; the destructor
    // resets it for that reason.
    search_ = std::make_unique<FileSearch>(*files, Host().UiQueue());
    search_->OnBegin = [this] { SearchBegin(); };
    search_->OnFolder = [this](const std::string& folder) { DirLabel.SetCaption(folder); };
    search_->OnFiles = [this](std::vector<FoundFile>& found) {
      // One batch per notification, so the list is updated once and not once for each file.
      std::vector<ui::ListItem> rows;
      rows.reserve(found.size());
      for (const FoundFile& f : found) rows.push_back(ResultRow(f));
      DListView1.AppendItems(std::move(rows));
    };
    search_->OnFinish = [this] { SearchFinished(); };
  }
  search_->Start(criteria);
}

void DiskCleanGeneralPage::SearchBegin() {
  // Header sorting is off until the finish: new rows are appended at the end, so an order made
  // during the scan would not last.
  header_clicks_ = false;
  platform::System* system = Host().Platform().system;
  scan_start_ticks_ = system ? system->TickCount() : 0;
}

void DiskCleanGeneralPage::SearchFinished() {
  platform::System* system = Host().Platform().system;
  // Unsigned 32-bit subtraction stays right when the tick counter wraps once: a start of
  // 4294967290 and an end of 10 give 16.
  const std::uint32_t elapsed = (system ? system->TickCount() : 0) - scan_start_ticks_;
  char text[160];
  // The file count is the number of rows now listed, so rows removed while the scan ran are not in
  // it. A tick difference of 2345 is shown as 2.345 seconds.
  std::snprintf(text, sizeof text, "%d folder(s) scanned and %d file(s) found - %.3f second(s)",
                search_->FoldersScanned(), static_cast<int>(DListView1.Items().size()), elapsed / 1000.0);
  DirLabel.SetCaption((search_->Aborted() ? std::string(kAborted) : std::string()) + text);
  DStopbutton.SetEnabled(false);
  DScanbutton.SetEnabled(true);
  header_clicks_ = true;
  if (!DListView1.Items().empty()) DBitBtn5.SetEnabled(true);
}

void DiskCleanGeneralPage::ColumnClick(int column) {
  if (!header_clicks_ || column < 0) return;
  // Every header image is reset first, so the previous sort column does not keep its arrow.
  for (int i = 0; i < static_cast<int>(DListView1.HeaderImages().size()); ++i) DListView1.SetHeaderImage(i, -1);
  // Clicking column 2 twice sorts it ascending, then descending; a click on column 0 after that
  // starts ascending again.
  if (column == sort_column_) {
    sort_descending_ = !sort_descending_;
  } else {
    sort_column_ = column;
    sort_descending_ = false;
  }
  DListView1.SetHeaderImage(column, sort_descending_ ? kArrowUp : kArrowDown);
  std::vector<ui::ListItem> rows = DListView1.Items();
  const bool descending = sort_descending_;
  // A stable sort keeps equal rows in their previous order, so sorting by name and then by
  // location leaves names ordered within each location. Descending tests the opposite sign instead
  // of reversing the result, which keeps this true both ways. Equal rows must give false in either
  // direction, as the sort needs a strict order.
  std::stable_sort(rows.begin(), rows.end(), [column, descending](const ui::ListItem& a, const ui::ListItem& b) {
    const int order = CompareRows(a, b, column);
    return descending ? order > 0 : order < 0;
  });
  DListView1.SetItems(std::move(rows));
}

void DiskCleanGeneralPage::ShowProperties() {
  const int index = DListView1.ItemIndex();
  platform::Shell* shell = Host().Platform().shell;
  if (index < 0 || !shell) return;
  routines::ShowFileProperties(*shell, FullPath(DListView1.Items()[static_cast<std::size_t>(index)]), "");
}

void DiskCleanGeneralPage::Mark(const std::function<bool(const ui::ListItem&)>& mark) {
  std::vector<ui::ListItem> rows = DListView1.Items();
  // The callback sees the row with its old check mark, which the invert and highlight commands
  // rely on.
  for (auto& row : rows) row.checked = mark(row);
  DListView1.SetItems(std::move(rows));
}

}  // namespace veltrix::pages
