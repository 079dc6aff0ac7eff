#pragma once
// The Start menu page: the special Start-menu item (a shell class registered
// under HKEY_CLASSES_ROOT with a caption, a tool tip, an icon, a pop-up text
// and the file or folder it opens) and the two Start-menu policy flags.
#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

class StartMenuPage : public Page {
 public:
  explicit StartMenuPage(PageHost& host);

  void Load() override;
  void Apply() override;
  void Defaults() override;

  using K = ui::ControlKind;
  ui::Control StartItemGroup{*this, "StartItemGroup", K::GroupBox, "Special Icon"};
  ui::Control LEdit1{*this, "LEdit1", K::Edit, "&Caption:"};
  ui::Control LEdit2{*this, "LEdit2", K::Edit, "Info&Tip:"};
  ui::Control LEdit3{*this, "LEdit3", K::Edit, "&Pop-up Text:"};
  ui::Control LEdit4{*this, "LEdit4", K::Edit, "File or Folder to &Execute:"};
  ui::Control Button9{*this, "Button9", K::Button, "&File..."};
  ui::Control Button21{*this, "Button21", K::Button, "F&older..."};
  ui::Control Ledit5{*this, "Ledit5", K::Edit, "&Icon:"};
  ui::Control SpinEdit2{*this, "SpinEdit2", K::SpinEdit, "I&ndex:"};
  ui::Control StartPreviewGroup{*this, "StartPreviewGroup", K::GroupBox, "Preview"};
  ui::Control Image3{*this, "Image3", K::Image};
  ui::Control Label12{*this, "Label12", K::Label};
  ui::Control StartFlagsGroup{*this, "StartFlagsGroup", K::GroupBox};
  ui::Control CheckBox6{*this, "CheckBox6", K::CheckBox, "Don't show Run co&mmand in Start menu"};
  ui::Control CheckBox7{*this, "CheckBox7", K::CheckBox, "Don't show Shut do&wn (Turn off) in Start menu"};

 private:
  void LEdit5Change();  // redraws the icon preview
  void Label12Click();
  void Button9Click();
  void Button21Click();
};

}  // namespace veltrix::pages
