#include "app/form_model.h"
#include "pages/about_page.h"
#include "pages/tweaks/explorer_page.h"
#include "pages/tweaks/misc_page.h"
#include "pages/tweaks/start_menu_page.h"
#include "pages/utilities/app_paths_page.h"
#include "pages/utilities/cleanup_page.h"
#include "pages/utilities/startup_page.h"
#include "pages/utilities/uninstaller_page.h"

namespace veltrix::app {

std::map<pages::PageId, std::unique_ptr<pages::Page>> CreatePages(pages::PageHost& host) {
  std::map<pages::PageId, std::unique_ptr<pages::Page>> out;
  out.emplace(pages::PageIds::Miscellaneous, std::make_unique<pages::MiscPage>(host));
  out.emplace(pages::PageIds::StartMenu, std::make_unique<pages::StartMenuPage>(host));
  out.emplace(pages::PageIds::Explorer, std::make_unique<pages::ExplorerPage>(host));
  out.emplace(pages::PageIds::About, std::make_unique<pages::AboutPage>(host));
  out.emplace(pages::PageIds::Uninstaller, std::make_unique<pages::UninstallerPage>(host));
  out.emplace(pages::PageIds::StartupManager, std::make_unique<pages::StartupPage>(host));
  out.emplace(pages::PageIds::CleanupCenter, std::make_unique<pages::CleanupPage>(host));
  out.emplace(pages::PageIds::AppPaths, std::make_unique<pages::AppPathsPage>(host));
  // Pages whose class is not written yet show and do nothing.
  for (const auto& info : pages::PageTable()) {
    if (!out.contains(info.id)) out.emplace(info.id, std::make_unique<pages::Page>(host, info.id));
  }
  return out;
}

}  // namespace veltrix::app
