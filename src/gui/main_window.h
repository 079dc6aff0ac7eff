#pragma once
// The main window `Form1`: menu bar, buttons bar, page area, command bar and
// tray icon, built from the form model's controls and bound to them by name;
// each page's form, and each section of the buttons bar, is built the first
// time it shows.
// It puts the look and the preferences into effect for the start-up sequence.
#include <QHash>
#include <QMainWindow>
#include <QPalette>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>
#include <functional>

#include "app/startup_sequence.h"

class QFrame;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolBox;

namespace veltrix::app {
class FormModel;
}

namespace veltrix::gui {

class Binder;

class MainWindow : public QMainWindow, public app::WindowEffects {
 public:
  MainWindow(app::FormModel& form, platform::Files& files);
  ~MainWindow() override;

  // The sequence that runs the window's show and close steps.
  void SetStartup(app::StartupSequence* startup) { startup_ = startup; }
  // The first show: the stored state comes back (position, page, section);
  // a first start is centred at its initial size.
  void ShowFirstTime();
  app::WindowPlacement Placement() const;

  // The exit steps (FormClose), once, whichever way the window closes; then
  // `on_closed` (the program ends there).
  void FinishClose();
  std::function<void()> on_closed;

  // Sends the window to the notification area (or minimizes it when the
  // desktop has none), and brings it back.
  void MinimizeToTray();
  void RestoreFromTray();
  bool InTray() const { return in_tray_; }
  QSystemTrayIcon* TrayIcon() const { return tray_; }

  // WindowEffects.
  void RemoveSkin() override;
  void ApplyBuiltInSkin() override;
  bool LoadSkinFile(const std::string& path) override;
  void SetMinimizeToTray(bool on) override { minimize_to_tray_ = on; }
  void SetHintsActive(bool on) override { hints_active_ = on; }
  void SetTransparency(bool on, int level) override;
  void SetFadeIn(bool on) override { fade_in_ = on; }
  void SetPageImage(std::string_view image, const platform::IconImage* icon) override;

  // The Veltrix menu's list of machines, and the window's mark of the
  // machine it works on (its path as the hint).
  QMenu* MachinesMenu() const { return machines_menu_; }
  void ShowMachine(const QString& title, const QString& path);

  // Files dropped on the window go to the form model with their paths in the
  // machine's form (the mapper gives "" for a path the machine cannot reach);
  // without a mapper, host paths are Windows paths already.
  void SetDropPathMapper(std::function<std::string(const std::string&)> to_machine) {
    drop_path_to_machine_ = std::move(to_machine);
  }
  void DropPaths(const QStringList& host_paths);

  bool HintsActive() const { return hints_active_; }
  bool MinimizesToTray() const { return minimize_to_tray_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  QWidget* BuildButtonBar(QWidget* parent);
  void BuildShownBarSection();
  QWidget* BuildPages(QWidget* parent);
  // A sheet's header, and its form or Disk Cleanup's tabs, in the empty
  // widget that stands for it until it first shows.
  void BuildSheet(QWidget* page);
  QFrame* BuildCommandBar(QWidget* parent);
  // A page's sheet and form are built, and bound, when the page is first
  // shown: the model holds every page's state until then.
  void BuildShownForms();
  void BuildFormIn(QWidget* holder);
  void BuildTray();
  void BuildKeys();
  QAction* Action(std::string_view name, const QString& shortcut = {});
  void PlaceCommandButtons();
  void CenterControls();
  void PageChanged();
  void SetStayOnTop(bool on);
  void PopupShown(QWidget* popup);
  // A look: the Fusion style with the sheet's palette colours and the sheet.
  void ApplyLook(const QString& sheet);

  app::FormModel& form_;
  platform::Files& files_;
  app::StartupSequence* startup_ = nullptr;
  std::function<std::string(const std::string&)> drop_path_to_machine_;
  Binder* binder_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QToolBox* button_bar_ = nullptr;
  QFrame* command_bar_ = nullptr;
  QSystemTrayIcon* tray_ = nullptr;
  QMenu* tray_menu_ = nullptr;
  QMenu* machines_menu_ = nullptr;
  QLabel* machine_label_ = nullptr;
  QString platform_style_;
  QPalette platform_palette_;
  QHash<QString, QPixmap> page_images_;  // by image name
  bool in_tray_ = false;
  bool minimize_to_tray_ = false;
  bool hints_active_ = true;
  bool fade_in_ = false;
  double opacity_ = 1.0;
  bool shown_once_ = false;
  bool closing_ = false;
};

// The window's frame caption.
inline constexpr const char* WindowTitle = "Veltrix";
// The tray icon's three-line hint.
QString TrayHint();
// The built-in look, and whether Qt can parse a style sheet.
QString BuiltInStyleSheet();
bool StyleSheetParses(const QString& sheet);

}  // namespace veltrix::gui
