#pragma once
// The about page: the product's name, version and credits, and links to the
// home page, the maker's mail address, the readme and the licence.
#include <string>

#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

class AboutPage : public Page {
 public:
  explicit AboutPage(PageHost& host);

  // The readme and licence links open these files of the program's folder.
  void SetDocumentFolder(const std::string& exe_dir);
  void AtLifeStep(LifeStep step, const LifeFacts& facts) override {
    if (step == LifeStep::ProgramFolder) SetDocumentFolder(facts.program_folder);
  }
  const std::string& ReadmeFile() const { return readme_; }
  const std::string& LicenseFile() const { return license_; }

  using K = ui::ControlKind;
  ui::Control AboutPanel{*this, "AboutPanel", K::Panel};
  ui::Control HLabel10{*this, "HLabel10", K::Label};
  ui::Control bsSkinStdLabel31{*this, "bsSkinStdLabel31", K::Label, "Vel"};
  ui::Control bsSkinStdLabel32{*this, "bsSkinStdLabel32", K::Label, "trix"};
  ui::Control AboutLabel{*this, "AboutLabel", K::Label};
  ui::Control bsSkinLinkLabel1{*this, "bsSkinLinkLabel1", K::Link, "Home Page"};
  ui::Control EmailLabel{*this, "EmailLabel", K::Link, "Send Email"};
  ui::Control Label24{*this, "Label24", K::Link, "Readme"};
  ui::Control Label25{*this, "Label25", K::Link, "License"};

 private:
  void Open(const std::string& target);

  std::string readme_;
  std::string license_;
};

}  // namespace veltrix::pages
