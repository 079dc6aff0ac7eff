#pragma once
// The window on one machine at a time: opens a machine and starts Veltrix on
// it, and switches to another machine chosen in the Veltrix menu by closing
// the window on the current one (everything it saves at exit is saved there)
// and starting it again on the new one, on the page that was shown, where
// the window was.
#include <QObject>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "gui/machine_menu.h"
#include "gui/veltrix_app.h"
#include "open/open_machine.h"

namespace veltrix::gui {

class MachineHost {
 public:
  using Opener = std::function<std::unique_ptr<open::Machine>(const std::optional<std::filesystem::path>&)>;

  struct Options {
    Opener open;                                // open::OpenMachine when empty
    MachineMenu::Find find;                     // open::ListMachines when empty
    ui::Dialogs* dialogs = nullptr;             // the Qt dialogs when null
    std::function<void()> on_closed;            // the user closed the window
  };
  MachineHost(VeltrixApp::Notice notice, Options options);
  ~MachineHost();
  MachineHost(const MachineHost&) = delete;
  MachineHost& operator=(const MachineHost&) = delete;

  // Opens `dir` (none: the machine chosen as the command line chooses it)
  // and shows the window on it; false (after a notice saying why) when the
  // machine cannot be used or Veltrix already runs on it.
  bool Open(const std::optional<std::filesystem::path>& dir);
  // Moves the window to the machine in `dir`; the current machine stays when
  // the new one cannot be opened. Runs after the event that asked for it.
  void SwitchTo(const std::filesystem::path& dir);
  // Closes the window and saves the machine's registry; false when saving
  // failed (the notice said why).
  bool Close();

  VeltrixApp* App() { return app_.get(); }
  std::filesystem::path MachineDir() const { return current_ ? current_->machine->Dir() : std::filesystem::path(); }
  // Shows the window's machine and whether Wine runs on it; `find_again`
  // looks for its name among the machines found anew.
  void UpdateMachineLabel(bool find_again = false);

 private:
  // An open machine and the seam the window runs on (which must not move).
  struct Opened {
    std::unique_ptr<open::Machine> machine;
    platform::Platform platform;
  };
  std::unique_ptr<Opened> OpenMachine(const std::optional<std::filesystem::path>& dir);
  // Starts the window on `opened`, hidden; nullptr when another copy runs there.
  std::unique_ptr<VeltrixApp> StartOn(Opened& opened);
  // Ends the window and saves the machine's registry; false when saving failed.
  bool EndWindow();
  void SwitchNow(const std::filesystem::path& dir);

  VeltrixApp::Notice notice_;
  Options options_;
  std::unique_ptr<Opened> current_;
  std::unique_ptr<VeltrixApp> app_;
  std::unique_ptr<MachineMenu> menu_;
  open::FoundMachine shown_;
  QObject context_;  // pending switches end with the host
  bool ending_ = false;
};

}  // namespace veltrix::gui
