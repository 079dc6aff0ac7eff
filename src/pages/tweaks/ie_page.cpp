/*
 * Moves browser settings between the registry and the page's controls. The registry session keeps
 * a current root key, so each group of reads or writes depends on the SetRootKey before it: the
 * local machine for the version, the current user for everything else. Text values go through
 * helpers that take the key path, while the restriction flags are read and written together under
 * one opened key. Defaults changes controls only, and Apply saves them.
 */
#include "pages/tweaks/ie_page.h"

#include <string>

#include "pages/shared/browse_edit.h"
#include "pages/shared/control_writes.h"
#include "pages/shared/flag_list.h"
#include "pages/shared/trademark_edit.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"

namespace veltrix::pages {

namespace {
using registry::Root;

constexpr std::string_view kIEKey = registry::KeyPaths[5];  // HKLM for the version, HKCU for the rest
constexpr std::string_view kRestrictionsKey = registry::KeyPaths[17];
constexpr std::string_view kVersion = "Version";
constexpr std::string_view kWindowTitle = "Window Title";
constexpr std::string_view kSmallBitmap = "SmallBitmap";
constexpr std::string_view kBackBitmap = "BackBitmap";
constexpr std::string_view kDownloadDirectory = "Download Directory";
constexpr std::string_view kDefaultDownloadDirectory = "C:\\";
constexpr std::string_view kVersionPrefix = "IE Version: ";
constexpr const char* kBitmapFilter = "Bitmap (*.bmp)|*.bmp";

std::string MainKey() { return std::string(kIEKey) + "\\Main"; }
std::string ToolbarKey() { return std::string(kIEKey) + "\\Toolbar"; }
}  // namespace

// The list gets its items here, in caption order, because the flag helpers and Defaults address
// them by index. A new restriction therefore needs its name and its caption at the same position
// in both arrays.
InternetExplorerPage::InternetExplorerPage(PageHost& host) : Page(host, PageIds::InternetExplorer) {
  for (std::string_view caption : IERestrictionCaptions) IECheckList.AddItem(ui::ListItem{std::string(caption), {}, false});
  MakeTrademarkEdit(Edit7);
  MakeBrowseEdit(host, ledit12, BrowseKind::File, kBitmapFilter);
  MakeBrowseEdit(host, ledit13, BrowseKind::File, kBitmapFilter);
  MakeBrowseEdit(host, ledit19, BrowseKind::Folder);
  IECheckList.OnKeyDown = [this](const std::string& key) { CheckListBoxKeyDown(IECheckList, key); };
}

void InternetExplorerPage::Load() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::LocalMachine);
  Label26.SetCaption(std::string(kVersionPrefix) + registry::ReadRegString(reg, kIEKey, kVersion));

  // Switch the root before the reads below: kIEKey is used under both roots, and the download
  // folder belongs to the user.
  reg.SetRootKey(Root::CurrentUser);
  Edit7.SetText(registry::ReadRegString(reg, MainKey(), kWindowTitle));
  ledit12.SetText(registry::ReadRegString(reg, ToolbarKey(), kSmallBitmap));
  ledit13.SetText(registry::ReadRegString(reg, ToolbarKey(), kBackBitmap));
  ledit19.SetText(registry::ReadRegString(reg, kIEKey, kDownloadDirectory));
  // If the key cannot be opened, the check boxes keep their previous state.
  if (reg.OpenKey(kRestrictionsKey, true)) {
    ReadFlagItems(reg, IERestrictionNames, IECheckList);
    reg.CloseKey();
  }
}

void InternetExplorerPage::Apply() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::CurrentUser);
  const std::string_view title[] = {kWindowTitle};
  WriteControlTexts(reg, MainKey(), true, title, {&Edit7});
  // Names and controls pair up by position, SmallBitmap with ledit12 and BackBitmap with ledit13,
  // matching the reads in Load.
  const std::string_view bitmaps[] = {kSmallBitmap, kBackBitmap};
  WriteControlTexts(reg, ToolbarKey(), true, bitmaps, {&ledit12, &ledit13});
  const std::string_view download[] = {kDownloadDirectory};
  // Here the flag is false, unlike for the Main and Toolbar keys: the browser's own key is not
  // created just to hold a download folder.
  WriteControlTexts(reg, kIEKey, false, download, {&ledit19});
  if (reg.OpenKey(kRestrictionsKey, true)) {
    WriteFlagItems(reg, IERestrictionNames, IECheckList);
    reg.CloseKey();
  }
}

void InternetExplorerPage::Defaults() {
  Edit7.SetText("");
  ledit12.SetText("");
  ledit13.SetText("");
  ledit19.SetText(std::string(kDefaultDownloadDirectory));
  // Indexing the list by the names array works because the captions that filled it have the same
  // count, 14.
  for (int i = 0; i < static_cast<int>(IERestrictionNames.size()); ++i) IECheckList.SetItemChecked(i, false);
}

}  // namespace veltrix::pages
