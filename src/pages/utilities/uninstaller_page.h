#pragma once
// The Uninstaller: the installed software that the Uninstall keys of the
// current user and of the machine (in both its registry views) record, the recorded details of one entry
// (editable, written back by Apply), its links and its uninstall command.
#include <cstddef>
#include <string>
#include <vector>

#include "pages/page.h"
#include "pages/shared/shown_keys.h"
#include "platform/registry/registry_types.h"
#include "ui/control.h"

namespace veltrix::pages {

class UninstallerPage : public Page {
 public:
  explicit UninstallerPage(PageHost& host);

  void Load() override;
  void Apply() override;

  using K = ui::ControlKind;
  // One entry per installed program: its display name. The caption is the
  // list's caption bar.
  ui::Control ListBox2{*this, "ListBox2", K::ListBox, "Installed Softwares: [0]"};
  // The list's pop-up menu of listing options.
  ui::Control SoftMenuTitle{*this, "SoftMenuTitle", K::MenuItem, "Listing Options:"};
  ui::Control loAll{*this, "loAll", K::MenuItem, "Show softwares for &All users"};
  ui::Control loCurrent{*this, "loCurrent", K::MenuItem, "Show softwares for &Current user"};
  ui::Control loHidden{*this, "loHidden", K::MenuItem, "Show &Hidden softwares"};
  // Detail rows: caption = label, one sub-item = value.
  ui::Control ListView2{*this, "ListView2", K::ListView};
  ui::Control SoftIcon{*this, "SoftIcon", K::Image};
  ui::Control SoftEditLabel{*this, "SoftEditLabel", K::Label, "Item:"};
  ui::Control Ledit18{*this, "Ledit18", K::Edit};
  ui::Control BitBtn18{*this, "BitBtn18", K::Button, "&Go"};
  ui::Control BitBtn17{*this, "BitBtn17", K::Button, "&Uninstall"};
  ui::Control Label22{*this, "Label22", K::Link, "Add/Remove Programs"};
  ui::Control Label23{*this, "Label23", K::Label,
                      "After uninstall process click Refresh button to remove uninstalled software from list."};

  // Where each listed entry came from; HKEY_CURRENT_USER entries come first.
  std::size_t CurrentUserEntryCount() const { return current_user_count_; }
  const std::vector<std::string>& UninstallKeyNames() const { return key_names_; }

 private:
  void BuildList();
  void ShowDetails();
  void ListView2SelectItem();
  void UpdateGoButton();
  void Uninstall();
  registry::Root RootOf(std::size_t entry) const;

  std::vector<std::string> key_names_;
  std::vector<registry::RegView> views_;  // the view each entry's key is in
  std::size_t current_user_count_ = 0;
  ShownKeys shown_;  // the selected entry's key as the details show it
};

}  // namespace veltrix::pages
