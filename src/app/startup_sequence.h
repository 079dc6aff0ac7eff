#pragma once
// The main window's life outside any page: FormCreate (shared folders, drive
// and font lists, saved settings, skin and preferences, page icons), the first
// show (stored window state), FormClose (what is saved at exit) and the
// window-state file at destruction. Toolkit-neutral: the front end puts the
// look into effect through WindowEffects.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/window_state.h"
#include "pages/page.h"
#include "pages/page_table.h"
#include "platform/platform.h"
#include "platform/registry/read_log.h"
#include "prefs/skin_setting.h"
#include "prefs/window_effects.h"
#include "routines/routines.h"

namespace veltrix::registry {
class RegistrySession;
}

namespace veltrix::app {

class FormModel;

// The look and the preferences go to the window through WindowEffects.
using prefs::NoWindowEffects;
using prefs::PutSkinIntoEffect;
using prefs::WindowEffects;

// Who runs the sequence. A script (veltrix-cli) restores and stores the same
// settings as the window, leaving out only what needs a display: the page
// icons, the window's position and the window's own stored
// properties (page and section shown, font choice, always on top).
enum class FrontEnd { Window, Script };

// The page header images and the icon each takes from shell32.dll (by
// resource id).
struct PageIcon {
  std::string_view image;
  pages::PageId page;
  int icon_id;
};
inline constexpr std::array<PageIcon, 16> PageIcons = {{
    {"Image7", pages::PageIds::System, 16},          {"Image8", pages::PageIds::StartMenu, 40},
    {"Image9", pages::PageIds::Explorer, 46},        {"Image10", pages::PageIds::Desktop, 35},
    {"Image11", pages::PageIds::Logon, 45},          {"Image12", pages::PageIds::Miscellaneous, 22},
    {"Image20", pages::PageIds::StartupManager, 21}, {"Image13", pages::PageIds::Uninstaller, 271},
    {"Image15", pages::PageIds::DesignerXp, 47},     {"Image18", pages::PageIds::AppPaths, 25},
    {"Image21", pages::PageIds::Icons, 250},         {"Image22", pages::PageIds::Drives, 9},
    {"Image28", pages::PageIds::Settings, 274},      {"Image14", pages::PageIds::CleanupCenter, 33},
    {"Image16", pages::PageIds::InternetExplorer, 512}, {"Image17", pages::PageIds::MediaPlayer, 277},
}};
inline constexpr std::string_view DiskCleanupImage = "Image26";  // first icon of cleanmgr.exe
// The header image of a page; "" when it has none.
std::string_view PageImageName(pages::PageId page);

// The stored properties of the window-state file, read from and put back into
// the form model's controls.
class ModelProperties : public StoredProperties {
 public:
  ModelProperties(FormModel& form, FrontEnd front) : form_(form), front_(front) {}
  // A script neither restores nor saves the window's own properties: the
  // file keeps what the window stored.
  std::optional<std::string> ReadProperty(std::string_view property) override;
  void WriteProperty(std::string_view property, const std::string& text) override;

 private:
  bool Skipped(std::string_view property) const;

  FormModel& form_;
  FrontEnd front_;
};

// Steps that belong to pages built elsewhere, run at the places fixed here.
// The System page's two steps are set by the constructor.
class StartupSequence {
 public:
  // A skin file dropped on the window is put into effect and becomes SkinFile.
  StartupSequence(FormModel& form, platform::Platform& platform, WindowEffects& effects,
                  FrontEnd front = FrontEnd::Window);
  ~StartupSequence();
  StartupSequence(const StartupSequence&) = delete;
  StartupSequence& operator=(const StartupSequence&) = delete;

  // Told of each step the pages take part in, before they do (a test
  // follows the order by it; what it throws counts as the step's failure).
  std::function<void(pages::LifeStep)> OnStep;

  // FormCreate, in its order; step 10 (saved settings, then page icons) runs
  // even when an earlier step fails. Failures go to the error handler.
  void FormCreate();
  // The first show: puts back the stored properties and returns the saved
  // position; when no page was restored, the System page is shown. Later
  // calls restore nothing. A script gets the properties back, no position
  // and no page.
  std::optional<WindowRect> FormShow();
  // What is saved when the window closes: the storage switches on, then the
  // filter list, then "SkinFile". The registry's pending changes are made
  // durable by the front end's last flush, which reports a failure once.
  void FormClose();
  // When the window goes away: the window-state file, while the storage is
  // on. A script passes no placement: the file keeps the window's.
  bool FormDestroy(const std::optional<WindowPlacement>& placement);

  const std::string& ExeDir() const { return exe_dir_; }
  const std::string& WindowsDir() const { return windows_dir_; }
  const std::string& SystemDir() const { return system_dir_; }
  const std::string& SkinFile() const { return skin_.File(); }
  // A skin picked while running; written at exit.
  void SetSkinFile(std::string skin_file) { skin_.Set(std::move(skin_file)); }
  // A skin the user picks (the Settings page, a dropped file): it takes
  // effect and becomes SkinFile, or a file that is not a readable skin gets
  // its message and changes nothing (false).
  bool PickSkin(const std::string& setting) { return skin_.Pick(setting); }
  FormStorage& Storage() { return storage_; }

  // Window-level commands that are not page commands.
  void OpenHomePage();
  void AboutWindows();

 private:
  void RestoreSavedSettings();
  void LoadPageIcons();
  void Guarded(const std::function<void()>& step);
  // Every page's part in one step of the start or end.
  void PagesAt(pages::LifeStep step);

  FormModel& form_;
  platform::Platform& platform_;
  WindowEffects& effects_;
  FrontEnd front_;
  ModelProperties properties_;
  FormStorage storage_;
  std::string exe_dir_;
  std::string windows_dir_;
  std::string system_dir_;
  prefs::SkinSetting skin_;
  // The stored settings as read at start: what the user did not change gives
  // way at exit to what another program stored meanwhile.
  registry::ReadLog settings_log_;
  std::string restored_skin_;
  pages::LifeFacts facts_;
};

using routines::StripTrailingBackslashes;

}  // namespace veltrix::app
