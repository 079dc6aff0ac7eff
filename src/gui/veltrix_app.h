#pragma once
// One running Veltrix: the single-instance check, then the registry session,
// the form model, the main window and its start-up sequence, built in that
// order and taken down in reverse (close, window-state file, window, model).
#include <functional>
#include <memory>
#include <string>

#include "app/form_model.h"
#include "app/startup_sequence.h"
#include "gui/main_window.h"
#include "gui/qt_dialogs.h"
#include "platform/platform.h"
#include "platform/registry/registry_session.h"

namespace veltrix::gui {

class VeltrixApp {
 public:
  using Notice = std::function<void(const std::string& text)>;

  // Nullptr, after `notice` has shown "Veltrix is already running!", when
  // another copy holds the instance lock. `dialogs` replaces the Qt dialogs
  // (tests script them); the window is shown unless `show` is false.
  static std::unique_ptr<VeltrixApp> Start(platform::Platform& platform, const Notice& notice,
                                           ui::Dialogs* dialogs = nullptr, bool show = true);
  ~VeltrixApp();
  VeltrixApp(const VeltrixApp&) = delete;
  VeltrixApp& operator=(const VeltrixApp&) = delete;

  MainWindow& Window() { return *window_; }
  app::FormModel& Form() { return *form_; }
  app::StartupSequence& Startup() { return *startup_; }
  QtDialogs& Dialogs() { return qt_dialogs_; }

 private:
  explicit VeltrixApp(platform::Platform& platform) : platform_(platform) {}

  platform::Platform& platform_;
  std::unique_ptr<registry::RegistrySession> session_;
  QtDialogs qt_dialogs_;
  std::unique_ptr<app::FormModel> form_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<app::StartupSequence> startup_;
};

// The platform's plain message dialog, without the program's look.
void ShowPlainNotice(const std::string& text);

}  // namespace veltrix::gui
