#pragma once
// The navigation items of the main menu and the buttons bar, and the page
// each one shows.
#include <span>
#include <string_view>

#include "pages/page_table.h"

namespace veltrix::app {

struct NavigationItem {
  std::string_view menu_item;     // control name of the menu item ("System1")
  std::string_view menu_caption;  // "&System"
  std::string_view bar_item;      // control name of the buttons-bar item ("bbSystem")
  std::string_view bar_caption;   // "System"
  int section;                    // buttons-bar section (index into ButtonBarSections)
  pages::PageId target;
};

// Buttons-bar sections, top to bottom; also the main menu's page menus.
inline constexpr std::string_view ButtonBarSections[] = {"&Tweaks", "&Applications", "&Utilities", "&Help"};
// The main menu's top-level items that hold the sections' items, by section.
inline constexpr std::string_view SectionMenus[] = {"Tweaks1", "Applications1", "Utilities1", "Help1"};

// In menu and buttons-bar order. Settings and About have an item elsewhere
// too (the command bar's SettingsBtn, the tray's About2).
std::span<const NavigationItem> NavigationItems();

}  // namespace veltrix::app
