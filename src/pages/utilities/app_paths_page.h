#pragma once
// App Paths: the machine's registered application paths (a subkey per
// executable's file name, whose default value is the program's full path),
// of both its registry views, edited in an in-memory list that Apply writes
// back. A row of the 32-bit view shows "(32-bit)" after its name and stays
// in that view; a new row goes to the native view.
#include <string>
#include <vector>

#include "pages/page.h"
#include "pages/shared/list_editors.h"
#include "pages/shared/shown_keys.h"
#include "ui/control.h"

namespace veltrix::pages {

class AppPathsPage : public Page {
 public:
  explicit AppPathsPage(PageHost& host);

  void Load() override;
  void Apply() override;
  // Executables (or shortcuts to them) dropped on the window become rows.
  void Drop(const std::vector<std::string>& paths) override;

  using K = ui::ControlKind;
  // Rows: caption = App name, one sub-item = Path.
  ui::Control ListView4{*this, "ListView4", K::ListView};
  ui::Control BitBtn23{*this, "BitBtn23", K::Button, "Add Appli&cation"};
  ui::Control BitBtn24{*this, "BitBtn24", K::Button, "D&elete Selected"};
  ui::Control Ledit22{*this, "Ledit22", K::Edit, "&Name:"};
  ui::Control Ledit23{*this, "Ledit23", K::Edit, "&Path:"};
  ui::Control Image19{*this, "Image19", K::Image};
  // The names of the rows deleted since the last load: Apply deletes their keys.
  ui::Control AppDel{*this, "AppDel", K::ListBox};

 private:
  void ShowIcon();

  RowEditors editors_;
  ShownKeys shown_;  // the App Paths keys as the list shows them
};

}  // namespace veltrix::pages
