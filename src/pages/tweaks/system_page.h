#pragma once
// The System page: the registered owner and organisation, the OEM branding
// that the System Properties dialog shows (manufacturer, model, support
// lines in "oeminfo.ini", the logo "oemlogo.bmp" in the system folder), and
// the system facts and Windows version filled once at start-up.
#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

// The logo's size wherever the page holds one.
inline constexpr int kOemLogoWidth = 180;
inline constexpr int kOemLogoHeight = 114;

class SystemPage : public Page {
 public:
  explicit SystemPage(PageHost& host);

  void Load() override;
  void Apply() override;
  void Defaults() override;

  // Start-up steps: the version text into Label29; the system facts into
  // InfoListView (a value of the wrong type raises the registry read error;
  // the rows added before it stay).
  void ShowWindowsVersion();
  void FillSystemInfoList();
  void AtLifeStep(LifeStep step, const LifeFacts& /*facts*/) override {
    if (step == LifeStep::WindowsVersion) ShowWindowsVersion();
    if (step == LifeStep::SystemInfo) FillSystemInfoList();
  }

  void Button27Click();  // "Logo &Bitmap..."
  void Label11Click();   // "Show system properties..."

  using K = ui::ControlKind;
  ui::Control Label29{*this, "Label29", K::Label, "Win"};
  ui::Control Label19{*this, "Label19", K::Link, "About &Windows..."};
  ui::Control Ledit20{*this, "Ledit20", K::Edit, "O&wner:"};
  ui::Control Ledit21{*this, "Ledit21", K::Edit, "&Organ:"};
  ui::Control Image6{*this, "Image6", K::Image};
  ui::Control Label11{*this, "Label11", K::Link, "Show system properties..."};
  ui::Control ledit9{*this, "ledit9", K::Edit, "&Manufacturer:"};
  ui::Control ledit10{*this, "ledit10", K::Edit, "Model &Info:"};
  ui::Control Button27{*this, "Button27", K::Button, "Logo &Bitmap..."};
  ui::Control Memo1{*this, "Memo1", K::Memo};
  ui::Control InfoListView{*this, "InfoListView", K::ListView};

 private:
  std::string SystemFile(std::string_view name);
  void LoadLogo();
  void LoadOemInfo();
  void ApplyLogo();
  void ApplyOemInfo();
};

}  // namespace veltrix::pages
