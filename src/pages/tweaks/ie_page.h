#pragma once
// The Internet Explorer page: the installed browser's version, the current
// user's window title, toolbar bitmaps and download folder, and the browser's
// restriction policies.
#include <array>
#include <string_view>

#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

// The restriction policies, REG_DWORD 1 or 0 under the Restrictions key;
// item i of IECheckList stands for IERestrictionNames[i].
inline constexpr std::array<std::string_view, 14> IERestrictionNames = {
    "AlwaysPromptWhenDownload", "NoBrowserContextMenu", "NoBrowserOptions", "NoFavorites",
    "NoSelectDownloadDir",      "NoTheaterMode",        "NoOpenInNewWnd",   "NoNavButtons",
    "NoPrinting",               "NoBrowserSaveAs",      "NoFileNew",        "NoFileOpen",
    "NoFindFiles",              "NoViewSource",
};
inline constexpr std::array<std::string_view, 14> IERestrictionCaptions = {
    "Always prompt when download",
    "Disable Context Menu",
    "Disable browser options",
    "Disable Favorites",
    "Disable Download Directory selection",
    "Disable Full Screen mode",
    "Disable opening in new window",
    "Disable navigation buttons",
    "Disable printing",
    "Hide File|SaveAs... command",
    "Hide File|New command",
    "Hide File|Open... command",
    "Hide Find Files... command",
    "Hide View|Source command",
};

class InternetExplorerPage : public Page {
 public:
  explicit InternetExplorerPage(PageHost& host);

  void Load() override;
  void Apply() override;
  void Defaults() override;

  using K = ui::ControlKind;
  ui::Control Label26{*this, "Label26", K::Label, "IE"};
  ui::Control Edit7{*this, "Edit7", K::Edit, "&Window Title:"};
  ui::Control ledit12{*this, "ledit12", K::Edit, "&Brand Logo Bitmap:"};
  ui::Control ledit13{*this, "ledit13", K::Edit, "&Toolbar Background:"};
  ui::Control ledit19{*this, "ledit19", K::Edit, "Download &Folder:"};
  ui::Control IECheckList{*this, "IECheckList", K::CheckListBox, "Security Restrictions"};
};

}  // namespace veltrix::pages
