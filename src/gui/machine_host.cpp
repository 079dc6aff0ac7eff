/*
 * Keeps one Veltrix window running on one open machine and can move it to another within the same
 * process. Opening takes two steps, OpenMachine for the machine and StartOn for the window on it.
 * The window holds references into its Opened, so it has to end before that Opened is released,
 * and EndWindow followed by the reset of current_ keeps this order. A timer on context_ and the
 * menu's opening both refresh the label that names the machine.
 */
#include "gui/machine_host.h"

#include <QApplication>
#include <QTimer>

#include "app/final_save.h"

namespace veltrix::gui {

namespace fs = std::filesystem;

// How often the window looks again whether Wine runs on its machine.
constexpr int kWineCheckMilliseconds = 5000;

MachineHost::MachineHost(VeltrixApp::Notice notice, Options options)
    : notice_(std::move(notice)), options_(std::move(options)) {
  if (!options_.open) options_.open = [](const std::optional<fs::path>& dir) { return open::OpenMachine(dir); };
  if (!options_.find) options_.find = [] { return open::ListMachines(); };
  auto* timer = new QTimer(&context_);
  QObject::connect(timer, &QTimer::timeout, &context_, [this] { UpdateMachineLabel(); });
  timer->start(kWineCheckMilliseconds);
}

MachineHost::~MachineHost() { Close(); }

std::unique_ptr<MachineHost::Opened> MachineHost::OpenMachine(const std::optional<fs::path>& dir) {
  auto opened = std::make_unique<Opened>();
  try {
    opened->machine = options_.open(dir);
    opened->platform = opened->machine->View();
  } catch (const std::exception& e) {
    if (notice_) notice_(std::string("Veltrix cannot use the machine: ") + e.what());
    return nullptr;
  }
  return opened;
}

std::unique_ptr<VeltrixApp> MachineHost::StartOn(Opened& opened) {
  auto app = VeltrixApp::Start(opened.platform, notice_, options_.dialogs, false);
  if (!app) return nullptr;
  const open::Machine& machine = *opened.machine;
  // The mappers keep a reference to the machine, not a copy. It stays valid when the Opened
  // changes owner, because moving a unique_ptr leaves the object where it is on the heap.
  auto to_machine = [&machine](const std::string& host_path) { return machine.WindowsPathOf(host_path); };
  app->Dialogs().SetPathMappers(
      [&machine](const std::string& windows_path) { return machine.HostPathOf(windows_path); }, to_machine);
  app->Window().SetDropPathMapper(to_machine);
  app->Window().on_closed = [this] {
    if (!ending_ && options_.on_closed) options_.on_closed();
  };
  menu_ = std::make_unique<MachineMenu>(app->Window().MachinesMenu(), options_.find,
                                        [this](const fs::path& dir) { SwitchTo(dir); });
  menu_->SetCurrent(opened.machine->Dir());
  QObject::connect(app->Window().MachinesMenu(), &QMenu::aboutToShow, &context_, [this] { UpdateMachineLabel(); });
  return app;
}

bool MachineHost::Open(const std::optional<fs::path>& dir) {
  auto opened = OpenMachine(dir);
  if (!opened) return false;
  auto app = StartOn(*opened);
  if (!app) return false;
  current_ = std::move(opened);
  app_ = std::move(app);
  UpdateMachineLabel(true);
  app_->Window().ShowFirstTime();
  return true;
}

bool MachineHost::EndWindow() {
  if (!current_) return true;
  // Set while the app is torn down, so that a close reported during a switch is not passed to
  // on_closed, which main uses to quit the program.
  ending_ = true;
  menu_.reset();
  app_.reset();  // the exit steps: settings, window state, the session's keys
  ending_ = false;
  // What could not be saved is said once, here.
  const std::string unsaved = app::SaveAtEnd(current_->machine->Registry());
  if (unsaved.empty()) return true;
  if (notice_) notice_(unsaved);
  return false;
}

bool MachineHost::Close() {
  const bool saved = EndWindow();
  current_.reset();
  return saved;
}

void MachineHost::SwitchTo(const fs::path& dir) {
  // The request comes from a click in a menu of the very window that the switch destroys, so the
  // work waits until that signal has returned.
  QTimer::singleShot(0, &context_, [this, dir] { SwitchNow(dir); });
}

void MachineHost::SwitchNow(const fs::path& dir) {
  if (!app_ || SameFolder(dir, current_->machine->Dir())) return;
  auto opened = OpenMachine(dir);
  if (!opened) return;
  // Page, geometry and state are read before EndWindow, which destroys the window they come from.
  const pages::PageId page = app_->Form().CurrentPageId();
  const QRect geometry = app_->Window().geometry();
  const Qt::WindowStates state = app_->Window().windowState();
  EndWindow();

  auto app = StartOn(*opened);
  if (app) {
    // Releases the previous machine; its window ended above, so nothing refers to it any more.
    current_ = std::move(opened);
  } else {
    app = StartOn(*current_);  // Veltrix runs on that machine already: back to this one
    if (!app) return;
  }
  app_ = std::move(app);
  UpdateMachineLabel(true);
  app_->Window().ShowFirstTime();  // the machine's own stored state, then where the window was
  app_->Window().setGeometry(geometry);
  app_->Window().setWindowState(state);
  if (page != 0) app_->Form().ShowPage(page);
}

void MachineHost::UpdateMachineLabel(bool find_again) {
  if (!app_ || !current_) return;
  const fs::path dir = current_->machine->Dir();
  // The list is searched only on request or after the machine changed; the timer's ordinary tick
  // asks just for the Wine state.
  if (find_again || !SameFolder(shown_.path, dir)) {
    shown_ = {dir, dir.filename().string(), "", "", false};
    for (const auto& m : options_.find()) {
      if (SameFolder(m.path, dir)) shown_ = m;
    }
  }
  shown_.wine_running = current_->machine->WineRunning();
  app_->Window().ShowMachine(QString::fromStdString(open::MachineTitle(shown_)), QString::fromStdString(dir.string()));
}

}  // namespace veltrix::gui
