#pragma once
// The Settings page: the program's own preferences (tray, hints,
// transparency, fade-in), the skin list and the switch that starts Veltrix
// with the session.
#include "pages/page.h"
#include "prefs/preferences.h"
#include "prefs/skin_setting.h"
#include "ui/control.h"

namespace veltrix::pages {

class SettingsPage : public pages::Page {
 public:
  explicit SettingsPage(pages::PageHost& host);

  // The skin setting and the window the preferences go to; until then picks
  // and Apply reach no window.
  void Connect(prefs::SkinSetting& skin) { skin_ = &skin; }
  // Connected when the start-up sequence is made; the stored preferences
  // come back after the look.
  void AtLifeStep(LifeStep step, const LifeFacts& facts) override;

  void Load() override;
  void Apply() override;
  void Defaults() override;

  // The stored preferences into the controls (missing flags off, a missing
  // opacity leaves the spin edit), and the controls into effect.
  void LoadPreferences();
  void ApplyPreferences();

  using K = ui::ControlKind;
  ui::Control bsCheckBox1{*this, "bsCheckBox1", K::CheckBox, "Run Veltrix when &Windows starts"};
  ui::Control bsCheckBox2{*this, "bsCheckBox2", K::CheckBox, "Always &minimize Veltrix to tray"};
  ui::Control bsCheckBox3{*this, "bsCheckBox3", K::CheckBox, "Show &Pop-up hints"};
  ui::Control SkinsBox{*this, "SkinsBox", K::ListBox, "Available skins:"};
  ui::Control bsSkinButton1{*this, "bsSkinButton1", K::Button, "&Browse skin..."};
  ui::Control BlendCheck{*this, "BlendCheck", K::CheckBox, "&Enable AlphaBlending"};
  ui::Control ABSpin{*this, "ABSpin", K::SpinEdit, "&Opacity:"};
  ui::Control AnimCheck{*this, "AnimCheck", K::CheckBox, "E&nable fade-in effects"};

 private:
  void FillSkinsBox();
  void SkinsBoxChange();
  void BrowseSkin();
  std::string SkinsFolder();
  std::string ProgramFile();
  prefs::Preferences FromControls() const;

  prefs::SkinSetting* skin_ = nullptr;
};

}  // namespace veltrix::pages
