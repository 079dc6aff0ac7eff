#pragma once
// Disk Cleanup's General sub-page: starts and stops a scan, lists what it
// found, checks rows through the selection menu and removes the checked
// files. The scan reads the options of the other three sub-pages.
#include <cstdint>
#include <memory>

#include "pages/diskclean/advanced_page.h"
#include "pages/diskclean/file_search.h"
#include "pages/diskclean/filters_page.h"
#include "pages/diskclean/paths_page.h"
#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

class DiskCleanGeneralPage : public Page {
 public:
  DiskCleanGeneralPage(PageHost& host, DiskCleanPathsPage& paths, DiskCleanFiltersPage& filters,
                       DiskCleanAdvancedPage& advanced);
  ~DiskCleanGeneralPage() override;

  // Returns once a running scan has finished, serving its notifications.
  void Wait() override;
  // Dropped folders (or shortcuts to them) are scanned at once, in the order
  // dropped; a drop while a scan runs is ignored.
  void Drop(const std::vector<std::string>& paths) override;

  // Scans the ";"-separated folders with the enabled filters and limits.
  void StartScan(const std::string& locations);
  bool Scanning() const;

  using K = ui::ControlKind;
  ui::Control DScanbutton{*this, "DScanbutton", K::Button, "S&can"};
  ui::Control DStopbutton{*this, "DStopbutton", K::Button, "St&op"};
  ui::Control SelBtn{*this, "SelBtn", K::Button, "S&election"};
  ui::Control DBitBtn5{*this, "DBitBtn5", K::Button, "Re&move"};
  ui::Control DListView1{*this, "DListView1", K::ListView};
  ui::Control DLabel2{*this, "DLabel2", K::Label,
                      "* Drag and drop folders on Veltrix (when this page is visible) to start scanning them."};
  ui::Control DirLabel{*this, "DirLabel", K::Label};
  ui::Control SelectAll1{*this, "SelectAll1", K::MenuItem, "Select &All"};
  ui::Control SelectNone1{*this, "SelectNone1", K::MenuItem, "Select &None"};
  ui::Control InvertSelection1{*this, "InvertSelection1", K::MenuItem, "&Invert Selection"};
  ui::Control N7{*this, "N7", K::MenuItem, "-"};
  ui::Control SelectHighlited1{*this, "SelectHighlited1", K::MenuItem, "Select &Highlited"};
  ui::Control UnSelectHighlited1{*this, "UnSelectHighlited1", K::MenuItem, "&UnSelect Highlited"};

 private:
  void ScanClick();
  void SearchBegin();
  void SearchFinished();
  void ColumnClick(int column);
  void ShowProperties();
  // Sets each row's check mark to what `mark(row)` gives.
  void Mark(const std::function<bool(const ui::ListItem&)>& mark);
  // "Re&move": the checked rows' files, last row first (removal.cpp).
  void RemoveChecked();
  bool RemoveFoundFile(const std::string& path, RemovalMode mode);

  DiskCleanPathsPage& paths_;
  DiskCleanFiltersPage& filters_;
  DiskCleanAdvancedPage& advanced_;
  std::unique_ptr<diskclean::FileSearch> search_;
  int sort_column_ = 0;
  bool sort_descending_ = false;
  bool header_clicks_ = true;
  std::uint32_t scan_start_ticks_ = 0;
};

}  // namespace veltrix::pages
