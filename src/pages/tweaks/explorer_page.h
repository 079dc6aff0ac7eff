#pragma once
// The Explorer page: the custom commands of the shell's right-click menu for
// every file (the subkeys of "\*\Shell"), edited in a list, and the folder
// command that opens a command prompt in the clicked folder.
#include <memory>

#include "pages/page.h"
#include "pages/shared/list_editors.h"
#include "pages/shared/shown_keys.h"
#include "ui/control.h"

namespace veltrix::pages {

class ExplorerPage : public Page {
 public:
  explicit ExplorerPage(PageHost& host);

  void Load() override;
  void Apply() override;
  void Defaults() override;

  using K = ui::ControlKind;
  ui::Control ExplorerMenuGroup{*this, "ExplorerMenuGroup", K::GroupBox, "Right-Click Menu"};
  ui::Control ExplorerItemsGroup{*this, "ExplorerItemsGroup", K::GroupBox, "Current custom items for all files:"};
  ui::Control ListView1{*this, "ListView1", K::ListView};
  ui::Control ledit7{*this, "ledit7", K::Edit, "&Caption:"};
  ui::Control Ledit8{*this, "Ledit8", K::Edit, "Comma&nd:"};
  ui::Control BitBtn3{*this, "BitBtn3", K::Button, "Add ite&m"};
  ui::Control BitBtn4{*this, "BitBtn4", K::Button, "D&elete"};
  ui::Control CheckBox20{*this, "CheckBox20", K::CheckBox, "Add '&Open in Command Prompt' to folders context menu"};

 private:
  // The first row whose caption cannot name a subkey, as an error text.
  std::string BadCaption() const;

  RowEditors editors_;
  ShownKeys shown_;  // the command keys as the page shows them
};

}  // namespace veltrix::pages
