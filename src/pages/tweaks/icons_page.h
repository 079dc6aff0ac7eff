#pragma once
// The Icons page: the font the system draws icon titles in (face, size, bold,
// italic, underline, strike-out), with a live sample.
#include "pages/page.h"
#include "pages/tweaks/icon_title_font.h"
#include "ui/control.h"

namespace veltrix::pages {

class IconsPage : public Page {
 public:
  explicit IconsPage(PageHost& host);

  void Load() override;
  void Apply() override;
  void Defaults() override;

  // The record as last read from the system, with what Apply last put in.
  const IconTitleFontRecord& IconTitleFont() const { return icon_title_font_; }

  using K = ui::ControlKind;
  ui::Control ComboBox1{*this, "ComboBox1", K::ComboBox, "&Font name:"};
  ui::Control Spin2{*this, "Spin2", K::SpinEdit, "Font Si&ze:"};
  ui::Control CheckBox10{*this, "CheckBox10", K::CheckBox, "&Bold"};
  ui::Control CheckBox2{*this, "CheckBox2", K::CheckBox, "Itali&c"};
  ui::Control CheckBox1{*this, "CheckBox1", K::CheckBox, "&Underline"};
  ui::Control CheckBox9{*this, "CheckBox9", K::CheckBox, "Stricke&out"};
  ui::Control Label3{*this, "Label3", K::Label, "AaBbCc XxYyZz"};

 private:
  void ComboBox1Change();
  void Spin2Change();
  void CheckBox10Click();
  void CheckBox2Click();
  void CheckBox1Click();
  void CheckBox9Click();
  void RunStyleClicks();
  // Selects the font of that name (letter case ignored), else "Tahoma", else none.
  void SelectFont(const std::string& face);

  IconTitleFontRecord icon_title_font_;
};

}  // namespace veltrix::pages
