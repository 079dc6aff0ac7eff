// Starts the main window on a scratch machine (a fresh ~/.wine in a home
// folder made for the run and removed after it), shows one page and saves a
// picture of the window: scripts/screenshot.sh runs it under Xvfb so anyone
// can look at the window without a desktop.
//   veltrix_screenshot OUT.png [PAGE] [WIDTHxHEIGHT] [SKIN: Default, None, a skin's name or path]
// With VELTRIX_SCREENSHOT_ROWS=N the machine's lists (start-up entries,
// installed programs, application paths) hold N entries each, the system
// folder holds an OEM logo and support text, and the change history holds
// the entries of a few Applies; VELTRIX_SCREENSHOT_CLICK
// names a control clicked before the picture is taken; VELTRIX_SCREENSHOT_POPUP
// (menu, tooltip, message or input) shows one of the window's pop-ups over it
// and the picture takes in both.
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolTip>
#include <cstdio>
#include <string>

#include <cstdlib>

#include "gui/machine_host.h"
#include "gui/main_window.h"
#include "gui/qt_dialogs.h"
#include "machine/machine_platform.h"
#include "open/prefix/prefix_machine.h"
#include "pages/page_table.h"
#include "platform/registry/registry_text.h"
#include "screenshot_seed.h"
#include "support/temp_folder.h"
#include "ui/queued_dialogs.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.png [PAGE] [WIDTHxHEIGHT] [SKIN]\n", argv[0]);
    return 2;
  }
  QApplication qapp(argc, argv);
  QApplication::setApplicationName("Veltrix");
  const QString out = argv[1];
  const std::string page = argc > 2 ? argv[2] : "misc";
  const QStringList size = QString(argc > 3 ? argv[3] : "692x528").split('x');
  // A bare skin name ("Midnight") is a skin shipped in the program's folder.
  std::string skin = argc > 4 ? argv[4] : "Default";
  if (skin != "Default" && skin != "None" && skin.find('\\') == std::string::npos)
    skin = "C:\\Program Files\\Veltrix\\Skins\\" + skin + ".skn";

  veltrix::testing::TempFolder folder;
  ::setenv("HOME", folder.path().c_str(), 1);
  ::unsetenv("WINEPREFIX");
  ::unsetenv("XDG_DATA_HOME");
  veltrix::ui::QueuedDialogs dialogs;
  veltrix::gui::MachineHost::Options options;
  options.dialogs = &dialogs;
  options.open = [&skin](const std::optional<std::filesystem::path>& dir) {
    auto machine = veltrix::machine::MachinePlatform::Open(*dir);
    using veltrix::registry::RegValue;
    machine->Registry()
        .Create(veltrix::registry::Root::CurrentUser, "Software\\Tamsin Orlef\\Veltrix")
        ->SetValue("SkinFile", RegValue{veltrix::registry::ValueType::Sz, veltrix::registry::EncodeRegString(skin)});
    if (const char* rows = std::getenv("VELTRIX_SCREENSHOT_ROWS")) {
      veltrix::testing::SeedUtilityLists(*machine, std::atoi(rows));
      veltrix::testing::SeedOemBranding(*machine);
    }
    return std::make_unique<veltrix::open::PrefixMachine>(*dir, std::move(machine));
  };
  veltrix::gui::MachineHost host(nullptr, options);
  if (!host.Open(folder.path() / ".wine")) return 1;
  veltrix::gui::VeltrixApp* app = host.App();
  const auto* info = veltrix::pages::FindPage(page);
  if (!info) {
    std::fprintf(stderr, "unknown page %s\n", page.c_str());
    return 2;
  }
  if (std::getenv("VELTRIX_SCREENSHOT_ROWS")) {
    // Applies on two pages, each an entry of the change history.
    auto& form = app->Form();
    for (const char* box : {"CheckBox11", "CheckBox19", "CheckBox11"}) {
      form.ShowPage(veltrix::pages::PageIds::Miscellaneous);
      if (auto* c = form.Controls().Find(box)) c->Click();
      form.RunCommand(veltrix::app::PageCommand::Apply);
    }
  }
  app->Form().ShowPage(info->id);
  // VELTRIX_SCREENSHOT_CLICK=NAME clicks a control first (DScanbutton runs a scan).
  if (const char* name = std::getenv("VELTRIX_SCREENSHOT_CLICK")) {
    if (auto* control = app->Form().Controls().Find(name)) control->Click();
  }
  if (size.size() == 2) app->Window().resize(size[0].toInt(), size[1].toInt());
  int status = 0;
  const std::string popup = std::getenv("VELTRIX_SCREENSHOT_POPUP") ? std::getenv("VELTRIX_SCREENSHOT_POPUP") : "";
  QWidget& window = app->Window();
  // The screen around the window and what pops up over it.
  auto grab_screen = [&](const QWidget* shown) {
    QRect area = window.frameGeometry();
    if (shown) area |= shown->frameGeometry();
    const QPixmap shot =
        QGuiApplication::primaryScreen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    status = shot.save(out) ? 0 : 1;
  };
  QTimer::singleShot(400, [&] {
    if (popup == "menu") {
      auto* menu = window.findChild<QMenu*>("Veltrix1Menu");
      menu->popup(window.mapToGlobal(QPoint(0, app->Window().menuBar()->height())));
      QTimer::singleShot(300, [&, menu] {
        grab_screen(menu);
        qapp.quit();
      });
    } else if (popup == "tooltip") {
      QToolTip::showText(window.mapToGlobal(QPoint(window.width() / 3, window.height() / 3)),
                         veltrix::gui::TrayHint(), &window);
      QTimer::singleShot(300, [&] {
        const QWidget* tip = nullptr;
        for (const QWidget* w : QApplication::topLevelWidgets())
          if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
        grab_screen(tip);
        qapp.quit();
      });
    } else if (popup == "message" || popup == "input") {
      QTimer::singleShot(300, [&] {
        QWidget* box = QApplication::activeModalWidget();
        grab_screen(box);
        if (box) box->close();
      });
      veltrix::gui::QtDialogs boxes(&window);
      if (popup == "message") {
        boxes.MessageBox("Are you sure to delete selected item?", veltrix::ui::MessageKind::Warning,
                           veltrix::ui::MessageButtons::YesNo);
      } else {
        boxes.InputBox("Add New", "Type:", "*.tmp");
      }
      qapp.quit();
    } else {
      status = window.grab().save(out) ? 0 : 1;
      qapp.quit();
    }
  });
  qapp.exec();
  return status;
}
