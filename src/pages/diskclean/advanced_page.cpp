/*
 * Holds the Disk Cleanup filter and removal settings in its controls and turns them into attribute
 * bits and a RemovalMode on request, so both answers reflect the controls at the moment of the
 * call.
 */
#include "pages/diskclean/advanced_page.h"

#include <limits>

#include "pages/shared/browse_edit.h"
#include "platform/platform.h"

namespace veltrix::pages {

DiskCleanAdvancedPage::DiskCleanAdvancedPage(PageHost& host) : Page(host, PageIds::DiskCleanAdvanced) {
  for (ui::Control* box : {&DArchive, &DReadonly, &DHidden, &DSystem}) box->SetChecked(true);
  for (ui::Control* spin : {&DSizeMin, &DSizeMax}) spin->SetRange(0, std::numeric_limits<std::int32_t>::max());
  DRButton2.SetChecked(true);  // the three radio buttons are siblings: one is on
  MakeBrowseEdit(host, DEdit2, BrowseKind::Folder);
}

// Leaves the folder in DEdit2 as the user set it.
void DiskCleanAdvancedPage::Defaults() {
  for (ui::Control* box : {&DArchive, &DReadonly, &DSystem, &DHidden}) box->SetChecked(true);
  DSizeMin.SetValue(0);
  DSizeMax.SetValue(0);
  SelectMode(DRButton2);
}

void DiskCleanAdvancedPage::SelectMode(ui::Control& button) { button.SetChecked(true); }

// A cleared box excludes files: with DHidden off, a file that is both hidden and archive is passed
// over although Archive is allowed.
std::uint32_t DiskCleanAdvancedPage::AllowedAttributes() const {
  namespace Attr = platform::Attr;
  return (DArchive.Checked() ? Attr::Archive : 0u) | (DReadonly.Checked() ? Attr::ReadOnly : 0u) |
         (DHidden.Checked() ? Attr::Hidden : 0u) | (DSystem.Checked() ? Attr::System : 0u);
}

RemovalMode DiskCleanAdvancedPage::Mode() const {
  if (DRButton1.Checked()) return RemovalMode::Delete;
  if (DRButton3.Checked()) return RemovalMode::Move;
  // Recycle is the fallback, so permanent deletion needs DRButton1 to be checked explicitly.
  return RemovalMode::Recycle;
}

}  // namespace veltrix::pages
