#pragma once
// The Media Player page: the player's window-title text, its DVD features and
// upgrade messages, and its restriction policies, one of which locks the
// player's current skin.
#include <array>
#include <string>
#include <string_view>

#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

// Item i of MPCheckList stands for MPRestrictionNames[i], REG_DWORD 1 or 0
// under the player's policy key.
inline constexpr std::array<std::string_view, 7> MPRestrictionNames = {
    "NoRadioBar",   "NoMediaFavorites", "NoFindNewStations", "PreventCodecDownload",
    "DoNotShowAnchor", "HideNetworkTab", "SetAndLockSkin",
};
inline constexpr std::array<std::string_view, 7> MPRestrictionCaptions = {
    "Hide RadioBar",           "Hide Media Favorites",        "Hide Find New Stations", "Disable Codec Downloads",
    "Don't show Anchor window", "Hide Options --> Network tab", "Lock current skin",
};
inline constexpr int kLockSkinItem = 6;

// The skin's file name: the text after the last backslash or colon, the whole
// text when it has neither.
std::string SkinFileName(std::string_view current_skin);

class MediaPlayerPage : public Page {
 public:
  explicit MediaPlayerPage(PageHost& host);

  void Load() override;
  void Apply() override;
  void Defaults() override;

  using K = ui::ControlKind;
  ui::Control edit8{*this, "edit8", K::Edit, "Window TITLE: Windows Media Player provided &by "};
  ui::Control CheckBox35{*this, "CheckBox35", K::CheckBox, "Enable D&VD Features in Media Player"};
  ui::Control CheckBox36{*this, "CheckBox36", K::CheckBox, "Don't show upgrade &messages"};
  ui::Control MPCheckList{*this, "MPCheckList", K::CheckListBox, "Restrictions"};
};

}  // namespace veltrix::pages
