// Starts the main window on a scratch machine, shows one page and saves a
// picture of the window: scripts/screenshot.sh runs it under Xvfb so anyone
// can look at the window without a desktop.
//   veltrix_screenshot OUT.png [PAGE] [WIDTHxHEIGHT] [SKIN]
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <string>

#include "gui/veltrix_app.h"
#include "gui_test_platform.h"
#include "pages/page_table.h"
#include "platform/registry/registry_text.h"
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
  const std::string skin = argc > 4 ? argv[4] : "Default";

  veltrix::testing::TestMachine machine;
  using veltrix::registry::RegValue;
  machine.registry.Create(veltrix::registry::Root::CurrentUser, "Control Panel\\Desktop")
      ->SetValue("MenuShowDelay", RegValue{veltrix::registry::ValueType::Sz, veltrix::registry::EncodeRegString("400")});
  machine.registry.Create(veltrix::registry::Root::CurrentUser, "Software\\Tamsin Orlef\\Veltrix")
      ->SetValue("SkinFile", RegValue{veltrix::registry::ValueType::Sz, veltrix::registry::EncodeRegString(skin)});
  veltrix::ui::QueuedDialogs dialogs;
  auto app = veltrix::gui::VeltrixApp::Start(machine.platform, nullptr, &dialogs);
  if (!app) return 1;
  const auto* info = veltrix::pages::FindPage(page);
  if (!info) {
    std::fprintf(stderr, "unknown page %s\n", page.c_str());
    return 2;
  }
  app->Form().ShowPage(info->id);
  if (size.size() == 2) app->Window().resize(size[0].toInt(), size[1].toInt());
  int status = 0;
  QTimer::singleShot(400, [&] {
    status = app->Window().grab().save(out) ? 0 : 1;
    qapp.quit();
  });
  qapp.exec();
  return status;
}
