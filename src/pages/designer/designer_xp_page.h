#pragma once
// Designer XP: gives chosen programs the XP visual style by writing an
// application manifest beside each one (its file name with ".manifest"
// appended), and keeps the treated files in "dxp.lst" in the program's folder
// so that their manifests can be taken away again. Every change is written at
// once; the page has no Apply and no Defaults.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

// The manifest's four lines. Written each followed by CR LF, with no
// byte-order mark: 512 bytes. An x64 program gets the same text naming its
// own architecture, "amd64", in both places (516 bytes): the common controls
// it asks for are looked up for that architecture.
inline constexpr std::array<std::string_view, 4> VisualStyleManifestLines = {
    R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?><assembly xmlns="urn:schemas-microsoft-com:asm.v1" manifestVersion="1.0">)",
    R"(<assemblyIdentity version="1.0.0.0" processorArchitecture="X86" name="company" type="win32" />)",
    R"(<description>not necessary</description><dependency><dependentAssembly>)",
    R"(<assemblyIdentity type="win32" name="Microsoft.Windows.Common-Controls" version="6.0.0.0" processorArchitecture="X86" publicKeyToken="6595b64144ccf1df" language="*" /></dependentAssembly></dependency></assembly>)",
};

class DesignerXpPage : public Page {
 public:
  explicit DesignerXpPage(PageHost& host);

  // Replaces the list by the lines of dxp.lst when that file exists.
  void Load() override;
  // Files (or shortcuts to them) dropped on the window are added; folders are left out.
  void Drop(const std::vector<std::string>& paths) override;

  // Writes the manifest beside `path`, appends the path to the list, saves
  // the list and selects the new entry. A path already listed (in any letter
  // case) is refused with a message and nothing is written.
  void AddXPStyle(const std::string& path);
  // The bytes of the manifest file, from ManMemo.
  std::string ManifestBytes() const;
  // The manifest for the program at `path`: ManMemo's, with the architecture
  // read from the program's header ("amd64" for x64; any other machine type,
  // or a file that is no program, keeps "X86").
  std::string ManifestFor(const std::string& path);
  // ExeDir + "\dxp.lst".
  std::string ListFile();

  using K = ui::ControlKind;
  ui::Control ListBox3{*this, "ListBox3", K::ListBox};
  ui::Control RbButton1{*this, "RbButton1", K::Button, "Add &XP Style"};
  ui::Control RbButton2{*this, "RbButton2", K::Button, "Re&move XP Style"};
  ui::Control Image23{*this, "Image23", K::Image};
  ui::Control Label28{*this, "Label28", K::Label,
                      "* Click 'Add XP Style' button and select an executable file to add it to the list. Also you "
                      "can drag executable files over this window to add them.\n"
                      "* If an added file runs incorrectly, select it and Click 'Remove XP Style'."};
  ui::Control ManMemo{*this, "ManMemo", K::Memo};

 private:
  void RbButton1Click();
  void RbButton2Click();
  void ListBox3ListBoxClick();
  void Image23Click();
  void SaveList();
  const std::string* SelectedEntry() const;
};

}  // namespace veltrix::pages
