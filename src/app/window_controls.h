#pragma once
// The main window's fixed controls: the page controls and sheets, the command
// bar, the main menu's command items, the buttons bar and the tray menu. The
// navigation items (menu and buttons bar) are built from the navigation table.
#include <memory>
#include <vector>

#include "ui/control.h"
#include "ui/control_registry.h"

namespace veltrix::app {

class WindowControls : public ui::ControlGroup {
 public:
  explicit WindowControls(ui::ControlRegistry& registry);

  using K = ui::ControlKind;
  // The main page control: items are the tab sheets (caption = sheet name,
  // sub-items = page caption and title), the item index the sheet shown
  // (-1 before the first page is shown).
  ui::Control pc1{*this, "pc1", K::PageControl};
  // The Disk Cleanup page's own page control: items are its four tabs.
  ui::Control DPageControl1{*this, "DPageControl1", K::PageControl};

  // Command bar.
  ui::Control BitBtn7{*this, "BitBtn7", K::Button, "&Help"};
  ui::Control BitBtn9{*this, "BitBtn9", K::Button, "&Defaults"};
  ui::Control BitBtn10{*this, "BitBtn10", K::Button, "&Refresh"};
  ui::Control BitBtn5{*this, "BitBtn5", K::Button, "&Apply"};
  ui::Control BitBtn8{*this, "BitBtn8", K::Button, "Exit"};

  // Main menu: "&Veltrix" and "&Help" (the page items come from the table).
  ui::Control Veltrix1{*this, "Veltrix1", K::MenuItem, "&Veltrix"};
  ui::Control Apply1{*this, "Apply1", K::MenuItem, "Apply"};
  ui::Control Refresh1{*this, "Refresh1", K::MenuItem, "Refresh"};
  ui::Control Defaults1{*this, "Defaults1", K::MenuItem, "Defaults"};
  ui::Control Alwaysontop1{*this, "Alwaysontop1", K::MenuItem, "Always on top"};
  ui::Control Exit1{*this, "Exit1", K::MenuItem, "&Exit"};
  ui::Control Contents1{*this, "Contents1", K::MenuItem, "&Contents"};
  ui::Control Homepage1{*this, "Homepage1", K::MenuItem, "Home&Page"};

  // Buttons bar: items are the sections, the item index the open section.
  ui::Control ButtonBar{*this, "ButtonBar", K::Panel};
  ui::Control bbContents{*this, "bbContents", K::Button, "Contents"};
  ui::Control bbHomePage{*this, "bbHomePage", K::Button, "HomePage"};

  // Tray menu.
  ui::Control ShowVeltrix1{*this, "ShowVeltrix1", K::MenuItem, "Show Veltrix"};
  ui::Control About2{*this, "About2", K::MenuItem, "About"};
  ui::Control Help2{*this, "Help2", K::MenuItem, "Help"};
  ui::Control CloseVeltrix1{*this, "CloseVeltrix1", K::MenuItem, "Close Veltrix"};

  // Tab sheets (pc1's pages and DPageControl1's tabs), the section menus and
  // the navigation items, built from their tables; found by name.
  std::vector<std::unique_ptr<ui::Control>> Sheets;
  std::vector<std::unique_ptr<ui::Control>> SectionMenus;
  std::vector<std::unique_ptr<ui::Control>> NavigationControls;
};

}  // namespace veltrix::app
