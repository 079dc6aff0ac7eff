#pragma once
// Disk Cleanup's Advanced sub-page: which attributes and sizes a found file
// may have, and what removal does with files.
#include <cstdint>

#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

enum class RemovalMode { Delete, Recycle, Move };

class DiskCleanAdvancedPage : public Page {
 public:
  explicit DiskCleanAdvancedPage(PageHost& host);

  void Defaults() override;

  // The attribute bits a found file may carry (of read-only, hidden, system, archive).
  std::uint32_t AllowedAttributes() const;
  RemovalMode Mode() const;
  // Makes `button` the one selected removal mode.
  void SelectMode(ui::Control& button);

  using K = ui::ControlKind;
  ui::Control DGroupBox2{*this, "DGroupBox2", K::GroupBox, " Attributes"};
  ui::Control DArchive{*this, "DArchive", K::CheckBox, "Archive"};
  ui::Control DReadonly{*this, "DReadonly", K::CheckBox, "Read-Only"};
  ui::Control DHidden{*this, "DHidden", K::CheckBox, "Hidden"};
  ui::Control DSystem{*this, "DSystem", K::CheckBox, "System"};
  ui::Control DSizeMin{*this, "DSizeMin", K::SpinEdit, "At &Least:"};
  ui::Control DSizeMax{*this, "DSizeMax", K::SpinEdit, "At &Most:"};
  ui::Control DLabel1{*this, "DLabel1", K::Label, "What to do with deleted files?"};
  ui::Control DRButton1{*this, "DRButton1", K::RadioButton, "&Permanently delete"};
  ui::Control DRButton2{*this, "DRButton2", K::RadioButton, "Send to Recycle &Bin"};
  ui::Control DRButton3{*this, "DRButton3", K::RadioButton, "Move to this &folder:"};
  ui::Control DEdit2{*this, "DEdit2", K::Edit};
};

}  // namespace veltrix::pages
