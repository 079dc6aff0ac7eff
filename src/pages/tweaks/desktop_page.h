#pragma once
// The Desktop page: the wallpaper folder, the current wallpaper and its
// position (put into effect at once through the system parameters), and the
// Windows version painted on the desktop.
#include <string>

#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

class DesktopPage : public Page {
 public:
  explicit DesktopPage(PageHost& host);

  void Load() override;
  void Apply() override;
  void Defaults() override;

  // Writes the position values, hands the path to the platform, then
  // records it. False when the platform cannot take the path whole (it is
  // then neither put into effect nor recorded).
  bool SetDesktopWallpaper(const std::string& path, int position);

  using K = ui::ControlKind;
  ui::Control Edit9{*this, "Edit9", K::Edit, "&Wallpaper Directory:"};
  ui::Control ledit15{*this, "ledit15", K::Edit, "&Current Wallpaper:"};
  ui::Control RadioGroup2{*this, "RadioGroup2", K::RadioGroup, "Wallpaper Position"};
  ui::Control CheckBox8{*this, "CheckBox8", K::CheckBox, "Show Windows &version on bottom-right of desktop"};
};

}  // namespace veltrix::pages
