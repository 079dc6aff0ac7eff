#pragma once
// The Logon page: the notice shown before logon (caption and text) and the
// start-up screen's wallpaper and position for the default user profile.
// Registry values only: nothing is put into effect at once.
#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

class LogonPage : public Page {
 public:
  explicit LogonPage(PageHost& host);

  void Load() override;
  void Apply() override;
  void Defaults() override;

  using K = ui::ControlKind;
  ui::Control edit3{*this, "edit3", K::Edit, "&Caption:"};
  ui::Control edit4{*this, "edit4", K::Edit, "&Text:"};
  ui::Control ledit11{*this, "ledit11", K::Edit, "Image &Path:"};
  ui::Control RadioGroup1{*this, "RadioGroup1", K::RadioGroup, "Position"};
};

}  // namespace veltrix::pages
