/*
 * Keeps the logon notice under the local machine and the default profile's wallpaper under
 * HKEY_USERS. Apply works in two stages: the notice is written first without checks, then the
 * wallpaper path must pass two checks before the position and the path are written. A failed check
 * is reported through the host's apply error text and ends Apply, with the notice already saved.
 */
#include "pages/tweaks/logon_page.h"

#include <array>
#include <string>
#include <string_view>

#include "pages/shared/browse_edit.h"
#include "pages/shared/control_writes.h"
#include "pages/shared/file_messages.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "routines/routines.h"

namespace veltrix::pages {

namespace {
using registry::Root;

// HKLM: the notice Windows shows before the logon.
std::string WinLogonKey() { return std::string(registry::NtCurrentVersionKey) + "\\WinLogon"; }
// Order matters: the first name belongs to edit3 and the second to edit4, in both Load and Apply.
constexpr std::array<std::string_view, 2> kNoticeValues = {"LegalNoticeCaption", "LegalNoticeText"};
// HKEY_USERS: the default profile's desktop, shown before anyone logs on. Never created here.
constexpr std::string_view kDefaultDesktopKey = registry::KeyPaths[8];
constexpr std::array<std::string_view, 2> kPositionValues = {"TileWallpaper", "WallpaperStyle"};
constexpr std::array<std::string_view, 1> kWallpaper = {"Wallpaper"};
constexpr const char* kCannotFind = "Can't find file: \r";

// TileWallpaper and WallpaperStyle of each position: tile, stretch, centre.
constexpr std::array<std::array<std::string_view, 2>, 3> kPositions = {{{"1", "0"}, {"0", "2"}, {"0", "0"}}};
// Index into both the radio captions and kPositions, whose row 1 is TileWallpaper "0" and
// WallpaperStyle "2".
constexpr int kStretch = 1;

}  // namespace

LogonPage::LogonPage(PageHost& host) : Page(host, PageIds::Logon) {
  MakeBrowseEdit(host, ledit11, BrowseKind::File, "Bitmap (*.bmp)|*.bmp");
  RadioGroup1.SetItemCaptions({"Til&e", "Stretc&h", "Ce&nter"});
  RadioGroup1.SetItemIndex(kStretch);
}

// Fills the three text fields. The stored position is not read, so the radio group keeps its
// current selection.
void LogonPage::Load() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::LocalMachine);
  if (reg.OpenKey(WinLogonKey(), true)) {
    edit3.SetText(reg.ReadString(kNoticeValues[0]));
    edit4.SetText(reg.ReadString(kNoticeValues[1]));
    reg.CloseKey();
  }
  reg.SetRootKey(Root::Users);
  ledit11.SetText(registry::ReadRegString(reg, kDefaultDesktopKey, kWallpaper[0]));
}

void LogonPage::Apply() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::LocalMachine);
  WriteControlTexts(reg, WinLogonKey(), true, kNoticeValues, {&edit3, &edit4});

  reg.SetRootKey(Root::Users);
  const std::string path = ledit11.Text();
  platform::Files* files = Host().Platform().files;
  // A platform without file access counts as a missing file. This check comes before the extension
  // check, so a missing "a.txt" gives the cannot-find message.
  if (!files || !routines::FileExists(*files, path)) {
    Host().SetApplyErrorText(kCannotFind + path);
    return;
  }
  if (!routines::HasExtension(path, "bmp")) {
    Host().SetApplyErrorText(InvalidFileTypeMessage(path));
    return;
  }
  const int position = RadioGroup1.ItemIndex();
  // With nothing selected the index is -1; the position values are then left alone, and the
  // wallpaper path is still written.
  if (position >= 0 && position < static_cast<int>(kPositions.size())) {
    // The scope ends with this block, so the radio group's intent covers the two position values
    // and not the wallpaper write below.
    registry::IntentScope intent(reg, IntentOf({&RadioGroup1}));
    const auto& values = kPositions[static_cast<std::size_t>(position)];
    registry::WriteRegStrings(reg, kDefaultDesktopKey, false, kPositionValues,
                              std::array<std::string, 2>{std::string(values[0]), std::string(values[1])});
  }
  WriteControlTexts(reg, kDefaultDesktopKey, false, kWallpaper, {&ledit11});
}

void LogonPage::Defaults() {
  edit3.SetText("");
  edit4.SetText("");
  ledit11.SetText("");
}

}  // namespace veltrix::pages
