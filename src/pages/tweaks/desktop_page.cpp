/*
 * Loads and writes the wallpaper folder (HKLM) and the wallpaper and version flag (HKCU). All of
 * them go through the host's one registry session, whose root key is shared state, so each step
 * sets the root it needs before it reads or writes. Apply checks the wallpaper path, lets
 * SetDesktopWallpaper write the position, call the platform and record the path, and then writes
 * the version flag. Problems reach the user as the host's Apply error text.
 */
#include "pages/tweaks/desktop_page.h"

#include <array>
#include <optional>
#include <string_view>

#include "pages/shared/browse_edit.h"
#include "pages/shared/control_writes.h"
#include "platform/platform.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "routines/routines.h"

namespace veltrix::pages {

namespace {
using registry::Root;

constexpr std::array<std::string_view, 1> kWallpaperDir = {"WallpaperDir"};
constexpr std::string_view kDesktopKey = registry::KeyPaths[2];  // HKCU
constexpr std::string_view kPaintVersion = "PaintDesktopVersion";
constexpr std::string_view kTile = "TileWallPaper";
constexpr std::string_view kStyle = "WallpaperStyle";
constexpr std::string_view kWallpaper = "Wallpaper";
constexpr std::string_view kDefaultFolder = "\\Web\\Wallpaper";  // below the Windows folder
constexpr const char* kNoBitmap = "Selected wallpaper does not exist or isn't bitmap.";

// The values each position writes; a style left out keeps its earlier value.
struct Position {
  std::string_view tile;
  std::optional<std::string_view> style;
};
// Indexed by RadioGroup2's item index, so the order must match the captions set in the
// constructor. Index 0 writes tile "1" and no style; index 1 writes tile "0" and style "2".
constexpr std::array<Position, 3> kPositions = {{{"1", std::nullopt}, {"0", "2"}, {"0", "0"}}};  // tile, stretch, centre
constexpr Position kNoPosition = {"0", std::nullopt};
constexpr int kStretch = 1;

}  // namespace

DesktopPage::DesktopPage(PageHost& host) : Page(host, PageIds::Desktop) {
  MakeBrowseEdit(host, Edit9, BrowseKind::Folder);
  MakeBrowseEdit(host, ledit15, BrowseKind::File, "Bitmaps (*.bmp)|*.bmp");
  RadioGroup2.SetItemCaptions({"&Tile", "Str&etch", "Ce&nter"});
  // Load does not read the stored position, so this is what the group shows until the user picks
  // another.
  RadioGroup2.SetItemIndex(kStretch);
}

void DesktopPage::Load() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::LocalMachine);
  Edit9.SetText(registry::ReadRegString(reg, registry::CurrentVersionKey, kWallpaperDir[0]));
  reg.SetRootKey(Root::CurrentUser);
  ledit15.SetText(registry::ReadRegString(reg, kDesktopKey, kWallpaper));
  CheckBox8.SetChecked(registry::ReadPolicyFlag(reg, kDesktopKey, kPaintVersion));
}

void DesktopPage::Apply() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::LocalMachine);
  WriteControlTexts(reg, registry::CurrentVersionKey, true, kWallpaperDir, {&Edit9});

  const std::string path = ledit15.Text();
  platform::Files* files = Host().Platform().files;
  if (files && routines::FileExists(*files, path) && routines::HasExtension(path, "bmp")) {
    SetDesktopWallpaper(path, RadioGroup2.ItemIndex());
  } else {
    // Only the wallpaper is refused: the folder is already written and the version flag still
    // follows.
    Host().SetApplyErrorText(kNoBitmap);
  }

  // After a refused wallpaper the root is still HKLM, so it is set again here.
  reg.SetRootKey(Root::CurrentUser);
  if (reg.OpenKey(kDesktopKey, true)) {
    WriteCheck(reg, kPaintVersion, CheckBox8);
    reg.CloseKey();
  }
}

bool DesktopPage::SetDesktopWallpaper(const std::string& path, int position) {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::CurrentUser);
  // An index outside 0 to 2, such as -1 for no selection, writes tile "0" and leaves the style
  // alone.
  const Position& values = position >= 0 && position < static_cast<int>(kPositions.size())
                               ? kPositions[static_cast<std::size_t>(position)]
                               : kNoPosition;
  if (reg.OpenKey(kDesktopKey, false)) {
    registry::IntentScope intent(reg, IntentOf({&RadioGroup2}));
    reg.WriteString(kTile, values.tile);
    if (values.style) reg.WriteString(kStyle, *values.style);
    reg.CloseKey();
  }
  // What the platform reports is not examined, except a path it cannot take
  // whole: a cut path would name another file.
  if (platform::System* system = Host().Platform().system) {
    try {
      system->SetWallpaper(path);
    } catch (const platform::PlatformError& e) {
      Host().SetApplyErrorText(e.what());
      // Leaves before the path is recorded; the position values written above stay.
      return false;
    }
  }
  if (reg.OpenKey(kDesktopKey, false)) {
    registry::IntentScope intent(reg, IntentOf({&ledit15}));
    reg.WriteString(kWallpaper, path);
    reg.CloseKey();
  }
  return true;
}

void DesktopPage::Defaults() {
  platform::System* system = Host().Platform().system;
  // The default folder starts with a backslash, so trailing ones are stripped first: "C:\Windows\"
  // gives "C:\Windows\Web\Wallpaper". The current wallpaper and its position have no default and
  // keep what they show.
  Edit9.SetText(routines::StripTrailingBackslashes(system ? system->WindowsDir() : std::string()) +
                std::string(kDefaultFolder));
  CheckBox8.SetChecked(false);
}

}  // namespace veltrix::pages
