#include "gui/page_forms.h"

#include <QWidget>
#include <array>
#include <utility>

#include "ui_about_page.h"
#include "ui_app_paths_page.h"
#include "ui_cleanup_page.h"
#include "ui_explorer_page.h"
#include "ui_misc_page.h"
#include "ui_start_menu_page.h"
#include "ui_startup_page.h"
#include "ui_uninstaller_page.h"

namespace veltrix::gui {
namespace {

template <class Form>
QWidget* Make(QWidget* parent) {
  auto* widget = new QWidget(parent);
  Form form;
  form.setupUi(widget);  // the binder finds the widgets by name later
  return widget;
}

constexpr std::array<std::pair<std::string_view, QWidget* (*)(QWidget*)>, 8> kForms = {{
    {"misc", &Make<Ui::MiscPage>},
    {"startmenu", &Make<Ui::StartMenuPage>},
    {"explorer", &Make<Ui::ExplorerPage>},
    {"index", &Make<Ui::AboutPage>},
    {"uninstaller", &Make<Ui::UninstallerPage>},
    {"startup", &Make<Ui::StartupPage>},
    {"cleanup", &Make<Ui::CleanupPage>},
    {"apppaths", &Make<Ui::AppPathsPage>},
}};

}  // namespace

QWidget* CreatePageForm(std::string_view caption, QWidget* parent) {
  for (const auto& [name, make] : kForms) {
    if (name == caption) return make(parent);
  }
  return nullptr;
}

}  // namespace veltrix::gui
