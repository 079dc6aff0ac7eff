/*
 * Holds the fixed table that ties each menu item and buttons-bar item to its section and target
 * page, and hands it out as a read-only view.
 */
#include "app/navigation.h"

#include <array>

namespace veltrix::app {

namespace {
using namespace pages::PageIds;
// Row order is display order. The section indexes both ButtonBarSections and SectionMenus: 2 puts
// DesignerXP1 under "&Utilities" and Utilities1. Settings has -1, which is no valid index, so test
// for it before looking a section up. Keep the array size equal to the rows: a larger size would
// compile and leave blank items at the end.
constexpr std::array<NavigationItem, 19> kItems = {{
    {"System1", "&System", "bbSystem", "System", 0, System},
    {"Explorer1", "&Explorer", "bbExplorer", "Explorer", 0, Explorer},
    {"StartMenu1", "Start &Menu", "bbStartMenu", "Start Menu", 0, StartMenu},
    {"Icons1", "&Icons", "bbIcons", "Icons", 0, Icons},
    {"Desktop1", "&Desktop", "bbDesktop", "Desktop", 0, Desktop},
    {"Logon1", "&Logon", "bbLogon", "Logon", 0, Logon},
    {"Drives1", "Dri&ves", "bbDrives", "Drives", 0, Drives},
    {"Miscellaneous1", "&Mis&cellaneous", "bbMiscellaneous", "Miscellaneous", 0, Miscellaneous},
    {"IE1", "&Internet Explorer", "bbInternetExplorer", "Internet Explorer", 1, InternetExplorer},
    {"MediaPlayer1", "&Media Player", "bbMediaPlayer", "Media Player", 1, MediaPlayer},
    {"AppPaths1", "App &Paths", "bbAppPaths", "App Paths", 1, AppPaths},
    {"StartUpManager1", "&Start-Up Manager", "bbStartUpManager", "Start-Up Manager", 2, StartupManager},
    {"Uninstaller1", "U&ninstaller", "bbUninstaller", "Uninstaller", 2, Uninstaller},
    {"CleanupCenter1", "&Cleanup Center", "bbCleanupCenter", "Cleanup Center", 2, CleanupCenter},
    {"DiskCleanup1", "&Disk Cleanup", "bbDiskCleanup", "Disk Cleanup", 2, DiskCleanGeneral},
    {"DesignerXP1", "Designer X&P", "bbDesignerXP", "Designer XP", 2, DesignerXp},
    {"History1", "&History", "bbHistory", "History", 2, History},
    {"Settings1", "&Settings...", "SettingsBtn", "&Settings", -1, Settings},
    {"About1", "A&bout", "bbAbout", "About", 3, About},
}};
}  // namespace

// The span points into static storage, so it stays valid for the whole run.
std::span<const NavigationItem> NavigationItems() { return kItems; }

}  // namespace veltrix::app
