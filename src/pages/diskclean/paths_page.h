#pragma once
// Disk Cleanup's Paths sub-page: the fixed drives to scan with their sizes,
// or one specified path (several folders separated by ";").
#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

class DiskCleanPathsPage : public Page {
 public:
  explicit DiskCleanPathsPage(PageHost& host);

  // Fills the drive sizes; "&Refresh" reloads the page and so fills them again.
  void Load() override;

  // The rows of the fixed drives A: to Z:, built once at start-up, or when
  // the list is first looked at. A drive that is the whole host system
  // (Wine's Z:) is listed unchecked.
  void FillDriveList(bool when_looked_at = false);
  void AtLifeStep(LifeStep step, const LifeFacts& facts) override {
    if (step == LifeStep::DriveLists) FillDriveList(facts.lists_when_looked_at);
  }
  // ";"-separated folders a scan walks: the path option when checked, else
  // the checked drives.
  std::string ScanLocations() const;

  using K = ui::ControlKind;
  ui::Control DGroupBox1{*this, "DGroupBox1", K::GroupBox, "Select drives to scan"};
  ui::Control DListView3{*this, "DListView3", K::ListView};
  ui::Control DCheckBox1{*this, "DCheckBox1", K::CheckBox, "Search &only this specified path:"};
  ui::Control DEdit1{*this, "DEdit1", K::Edit};
};

}  // namespace veltrix::pages
