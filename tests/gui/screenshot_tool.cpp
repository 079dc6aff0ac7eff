// Starts the main window on a scratch machine (a fresh ~/.wine in a home
// folder made for the run and removed after it), shows one page and saves a
// picture of the window: scripts/screenshot.sh runs it under Xvfb so anyone
// can look at the window without a desktop.
//   veltrix_screenshot OUT.png [PAGE] [WIDTHxHEIGHT] [SKIN: Default, None, a skin's name or path]
// With VELTRIX_SCREENSHOT_ROWS=N the machine's lists (start-up entries,
// installed programs, application paths) hold N entries each, and the
// system folder holds an OEM logo and support text; VELTRIX_SCREENSHOT_CLICK
// names a control clicked before the picture is taken.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <string>

#include <cstdlib>

#include "gui/machine_host.h"
#include "pages/page_table.h"
#include "screenshot_seed.h"
#include "platform/machine/machine_platform.h"
#include "platform/registry/registry_text.h"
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
  options.open = [&skin](const std::filesystem::path& dir) {
    auto machine = veltrix::machine::MachinePlatform::Open(dir);
    using veltrix::registry::RegValue;
    machine->Registry()
        .Create(veltrix::registry::Root::CurrentUser, "Software\\Tamsin Orlef\\Veltrix")
        ->SetValue("SkinFile", RegValue{veltrix::registry::ValueType::Sz, veltrix::registry::EncodeRegString(skin)});
    if (const char* rows = std::getenv("VELTRIX_SCREENSHOT_ROWS")) {
      veltrix::testing::SeedUtilityLists(*machine, std::atoi(rows));
      veltrix::testing::SeedOemBranding(*machine);
    }
    return machine;
  };
  veltrix::gui::MachineHost host(nullptr, options);
  if (!host.Open(folder.path() / ".wine")) return 1;
  veltrix::gui::VeltrixApp* app = host.App();
  const auto* info = veltrix::pages::FindPage(page);
  if (!info) {
    std::fprintf(stderr, "unknown page %s\n", page.c_str());
    return 2;
  }
  app->Form().ShowPage(info->id);
  // VELTRIX_SCREENSHOT_CLICK=NAME clicks a control first (DScanbutton runs a scan).
  if (const char* name = std::getenv("VELTRIX_SCREENSHOT_CLICK")) {
    if (auto* control = app->Form().Controls().Find(name)) control->Click();
  }
  if (size.size() == 2) app->Window().resize(size[0].toInt(), size[1].toInt());
  int status = 0;
  QTimer::singleShot(400, [&] {
    status = app->Window().grab().save(out) ? 0 : 1;
    qapp.quit();
  });
  qapp.exec();
  return status;
}
