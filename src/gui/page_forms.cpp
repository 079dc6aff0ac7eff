/*
 * Turns a page caption into a freshly built form by searching one constant table that pairs
 * captions with functions instantiated for the generated Ui classes. CreatePageForm runs the
 * function of the matching row; HasPageForm searches the same table without building a widget, so
 * the two agree on which pages have a form. Nothing is kept between calls: asking twice for one
 * caption gives two separate widgets.
 */
#include "gui/page_forms.h"

#include <QWidget>
#include <array>
#include <utility>

#include "ui_about_page.h"
#include "ui_app_paths_page.h"
#include "ui_cleanup_page.h"
#include "ui_designer_xp_page.h"
#include "ui_desktop_page.h"
#include "ui_diskclean_advanced.h"
#include "ui_diskclean_filters.h"
#include "ui_diskclean_general.h"
#include "ui_diskclean_paths.h"
#include "ui_drives_page.h"
#include "ui_explorer_page.h"
#include "ui_history_page.h"
#include "ui_icons_page.h"
#include "ui_ie_page.h"
#include "ui_logon_page.h"
#include "ui_mediaplayer_page.h"
#include "ui_misc_page.h"
#include "ui_settings_page.h"
#include "ui_start_menu_page.h"
#include "ui_startup_page.h"
#include "ui_system_page.h"
#include "ui_uninstaller_page.h"

namespace veltrix::gui {
namespace {

// The `Form` object dies when this returns. The controls live on because setupUi makes them
// descendants of `widget`, which owns them through Qt's parent chain.
template <class Form>
QWidget* Make(QWidget* parent) {
  auto* widget = new QWidget(parent);
  Form form;
  form.setupUi(widget);  // the binder finds the widgets by name later
  return widget;
}

// Captions match exactly, case included, so "Misc" finds nothing. The search stops at the first
// match, so a caption must appear once: a second row for it would not be reached.
constexpr std::pair<std::string_view, QWidget* (*)(QWidget*)> kForms[] = {
    {"misc", &Make<Ui::MiscPage>},
    {"system", &Make<Ui::SystemPage>},
    {"startmenu", &Make<Ui::StartMenuPage>},
    {"explorer", &Make<Ui::ExplorerPage>},
    {"icons", &Make<Ui::IconsPage>},
    {"drives", &Make<Ui::DrivesPage>},
    {"ie", &Make<Ui::IEPage>},
    {"mp", &Make<Ui::MediaPlayerPage>},
    {"desktop", &Make<Ui::DesktopPage>},
    {"logon", &Make<Ui::LogonPage>},
    {"index", &Make<Ui::AboutPage>},
    // Disk Cleanup's sub-pages, by their tab sheets.
    {"DTabSheet1", &Make<Ui::DiskCleanGeneral>},
    {"DTabSheet2", &Make<Ui::DiskCleanPaths>},
    {"DTabSheet3", &Make<Ui::DiskCleanFilters>},
    {"DTabSheet4", &Make<Ui::DiskCleanAdvanced>},
    {"uninstaller", &Make<Ui::UninstallerPage>},
    {"startup", &Make<Ui::StartupPage>},
    {"cleanup", &Make<Ui::CleanupPage>},
    {"apppaths", &Make<Ui::AppPathsPage>},
    {"designerxp", &Make<Ui::DesignerXpPage>},
    {"history", &Make<Ui::HistoryPage>},
    {"settings", &Make<Ui::SettingsPage>},
};

}  // namespace

QWidget* CreatePageForm(std::string_view caption, QWidget* parent) {
  for (const auto& [name, make] : kForms) {
    if (name == caption) return make(parent);
  }
  return nullptr;
}

bool HasPageForm(std::string_view caption) {
  for (const auto& form : kForms) {
    if (form.first == caption) return true;
  }
  return false;
}

}  // namespace veltrix::gui
