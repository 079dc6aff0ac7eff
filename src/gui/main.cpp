// veltrix: the Qt window on the machine chosen as the command-line driver
// chooses it ($WINEPREFIX, else the default machine). It reads no arguments.
#include <QApplication>
#include <exception>
#include <functional>

#include "gui/veltrix_app.h"
#include "platform/machine/machine_dir.h"
#include "platform/machine/machine_platform.h"

namespace {

// Whatever escapes an event handler reaches the application-wide handler
// instead of ending the program.
class VeltrixApplication : public QApplication {
 public:
  using QApplication::QApplication;
  std::function<void(const std::exception&)> on_error;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
      if (on_error) on_error(e);
    }
    return false;
  }
};

}  // namespace

int main(int argc, char** argv) {
  using namespace veltrix;
  VeltrixApplication qapp(argc, argv);
  QApplication::setApplicationName("Veltrix");
  // Ties the window to the installed desktop entry (its icon and name).
  QGuiApplication::setDesktopFileName("org.example.veltrix");
  // The tray keeps the program running with no window shown; closing ends it.
  QApplication::setQuitOnLastWindowClosed(false);

  std::unique_ptr<machine::MachinePlatform> machine;
  try {
    machine = machine::MachinePlatform::Open(machine::ChooseMachineDir(std::nullopt));
  } catch (const std::exception& e) {
    gui::ShowPlainNotice(std::string("Veltrix cannot use the machine: ") + e.what());
    return 1;
  }
  platform::Platform platform = machine->View();

  int status = 0;
  {
    auto app = gui::VeltrixApp::Start(platform, gui::ShowPlainNotice);
    if (!app) return 0;
    const machine::WinPaths& paths = machine->Paths();
    app->Dialogs().SetPathMappers(
        [&paths](const std::string& windows_path) {
          try {
            return paths.ToHost(windows_path).string();
          } catch (const std::exception&) {
            return std::string();
          }
        },
        [&paths](const std::string& host_path) {
          try {
            return paths.ToWindows(host_path);
          } catch (const std::exception&) {
            return std::string();
          }
        });
    app->Window().on_closed = [] { QCoreApplication::quit(); };
    qapp.on_error = [&app](const std::exception& e) { app->Form().HandleUncaughtException(e); };
    status = QApplication::exec();
    qapp.on_error = nullptr;
  }
  try {
    machine->Registry().Flush();
  } catch (const std::exception& e) {
    gui::ShowPlainNotice(std::string("The registry could not be saved: ") + e.what());
    status = 1;
  }
  return status;
}
