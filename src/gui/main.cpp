// veltrix: the Qt window on the machine chosen as the command-line driver
// chooses it ($WINEPREFIX, else the default machine); its Veltrix menu moves
// it to another. It reads no arguments.
#include <QApplication>
#include <exception>
#include <functional>

#include "gui/machine_host.h"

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

  int status = 0;
  {
    gui::MachineHost::Options options;
    options.on_closed = [] { QCoreApplication::quit(); };
    gui::MachineHost host(gui::ShowPlainNotice, options);
    if (!host.Open(std::nullopt)) return 1;
    qapp.on_error = [&host](const std::exception& e) {
      if (host.App()) host.App()->Form().HandleUncaughtException(e);
    };
    status = QApplication::exec();
    qapp.on_error = nullptr;
    if (!host.Close()) status = 1;
  }
  return status;
}
