/*
 * Builds the page objects of a form model and hands their ownership to the caller in a map keyed
 * by page id. Pages with a class of their own go in first, the Disk Cleanup group among them, and
 * the page table then fills in the ids still absent. The table pass therefore has to come last.
 */
#include "app/form_model.h"
#include "pages/about_page.h"
#include "pages/designer/designer_xp_page.h"
#include "pages/diskclean/general_page.h"
#include "pages/settings_page.h"
#include "pages/tweaks/desktop_page.h"
#include "pages/tweaks/drives_page.h"
#include "pages/tweaks/explorer_page.h"
#include "pages/tweaks/icons_page.h"
#include "pages/tweaks/ie_page.h"
#include "pages/tweaks/logon_page.h"
#include "pages/tweaks/mediaplayer_page.h"
#include "pages/tweaks/misc_page.h"
#include "pages/tweaks/start_menu_page.h"
#include "pages/tweaks/system_page.h"
#include "pages/utilities/app_paths_page.h"
#include "pages/utilities/cleanup_page.h"
#include "pages/utilities/history_page.h"
#include "pages/utilities/startup_page.h"
#include "pages/utilities/uninstaller_page.h"

namespace veltrix::app {

std::map<pages::PageId, std::unique_ptr<pages::Page>> CreatePages(pages::PageHost& host) {
  // Iteration follows the ids, not the order of the lines below, which only sets the order of
  // construction. An emplace for an id already present changes nothing, so the first object
  // entered for an id stays.
  std::map<pages::PageId, std::unique_ptr<pages::Page>> out;
  out.emplace(pages::PageIds::Miscellaneous, std::make_unique<pages::MiscPage>(host));
  out.emplace(pages::PageIds::Icons, std::make_unique<pages::IconsPage>(host));
  out.emplace(pages::PageIds::Drives, std::make_unique<pages::DrivesPage>(host));
  out.emplace(pages::PageIds::InternetExplorer, std::make_unique<pages::InternetExplorerPage>(host));
  out.emplace(pages::PageIds::MediaPlayer, std::make_unique<pages::MediaPlayerPage>(host));
  out.emplace(pages::PageIds::System, std::make_unique<pages::SystemPage>(host));
  out.emplace(pages::PageIds::Desktop, std::make_unique<pages::DesktopPage>(host));
  out.emplace(pages::PageIds::Logon, std::make_unique<pages::LogonPage>(host));
  out.emplace(pages::PageIds::StartMenu, std::make_unique<pages::StartMenuPage>(host));
  out.emplace(pages::PageIds::Explorer, std::make_unique<pages::ExplorerPage>(host));
  out.emplace(pages::PageIds::About, std::make_unique<pages::AboutPage>(host));
  {
    // These three are built before the general page because its constructor takes them as
    // arguments.
    auto paths = std::make_unique<pages::DiskCleanPathsPage>(host);
    auto filters = std::make_unique<pages::DiskCleanFiltersPage>(host);
    auto advanced = std::make_unique<pages::DiskCleanAdvancedPage>(host);
    // Has to run before the moves below, which leave the three local pointers null.
    out.emplace(pages::PageIds::DiskCleanGeneral,
                std::make_unique<pages::DiskCleanGeneralPage>(host, *paths, *filters, *advanced));
    // Moving a unique_ptr passes on ownership but leaves the page at its address, so references to
    // it stay valid.
    out.emplace(pages::PageIds::DiskCleanPaths, std::move(paths));
    out.emplace(pages::PageIds::DiskCleanFilters, std::move(filters));
    out.emplace(pages::PageIds::DiskCleanAdvanced, std::move(advanced));
  }
  out.emplace(pages::PageIds::Uninstaller, std::make_unique<pages::UninstallerPage>(host));
  out.emplace(pages::PageIds::StartupManager, std::make_unique<pages::StartupPage>(host));
  out.emplace(pages::PageIds::CleanupCenter, std::make_unique<pages::CleanupPage>(host));
  out.emplace(pages::PageIds::AppPaths, std::make_unique<pages::AppPathsPage>(host));
  out.emplace(pages::PageIds::History, std::make_unique<pages::HistoryPage>(host));
  out.emplace(pages::PageIds::DesignerXp, std::make_unique<pages::DesignerXpPage>(host));
  out.emplace(pages::PageIds::Settings, std::make_unique<pages::SettingsPage>(host));
  // Pages whose class is not written yet show and do nothing.
  for (const auto& info : pages::PageTable()) {
    // The check keeps a plain page from being constructed for an id that already has one; emplace
    // alone would build it first and then discard it.
    if (!out.contains(info.id)) out.emplace(info.id, std::make_unique<pages::Page>(host, info.id));
  }
  return out;
}

}  // namespace veltrix::app
