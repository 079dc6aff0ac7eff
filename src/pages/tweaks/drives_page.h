#pragma once
// The Drives page: a fixed drive's custom icon (an icon file and an
// "Autorun.inf" naming it in the drive's root folder) and its default label
// (a registry value under the per-drive icon key, and the file the system
// reads the label from where it has one).
#include <optional>
#include <string>

#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

// The two-line autorun file the page writes for drive `letter`.
std::string DriveAutorunText(char letter);

class DrivesPage : public Page {
 public:
  explicit DrivesPage(PageHost& host);

  void Load() override;
  void Apply() override;
  void Defaults() override;

  using K = ui::ControlKind;
  ui::Control ComboBox2{*this, "ComboBox2", K::ComboBox, "Select Dri&ve:"};
  ui::Control Ledit14{*this, "Ledit14", K::Edit, "Default &Label:"};
  ui::Control ledit6{*this, "ledit6", K::Edit, "&New icon path:"};
  ui::Control Image4{*this, "Image4", K::Image, "New custom icon:"};
  ui::Control Image5{*this, "Image5", K::Image, "Current custom icon:"};

 private:
  void ledit6Change();
  void ComboBox2Change();
  // The selected drive's letter; nothing when no drive is selected.
  std::optional<char> Letter() const;
  void WriteIconFiles(char letter);
  void RemoveIconFiles(char letter);
  void ExplainHostRoot(char letter);
  // The file the system reads the drive's label from; "" where it keeps the
  // label itself (Windows).
  std::string LabelFile(char letter);
  // Makes the label file hold the label, or removes it for an empty label;
  // on the host's root nothing is written, and true comes back when the file
  // would have changed.
  bool UpdateLabelFile(char letter, bool host_root);

  std::string new_icon_;  // the icon file's data as loaded into Image4
};

}  // namespace veltrix::pages
