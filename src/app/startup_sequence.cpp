#include "app/startup_sequence.h"

#include "app/history_place.h"

#include "app/form_model.h"
#include "base/integer_parse.h"
#include "base/text_helpers.h"
#include "pages/product_info.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "ui/control.h"

namespace veltrix::app {
namespace {

using base::SameAsciiText;
using registry::Root;

constexpr std::string_view kSkinFile = "SkinFile";
constexpr std::string_view kShell32 = "\\shell32.dll";
constexpr std::string_view kCleanMgr = "\\cleanmgr.exe";
constexpr std::string_view kDriveCombo = "ComboBox2";     // the Drives page's fixed drives
constexpr std::string_view kFontCombo = "ComboBox1";      // the Icons page's font names
constexpr std::string_view kAboutWindowsLink = "Label19";  // on the System page
// Stored properties that belong to the window itself.
constexpr std::array<std::string_view, 4> kWindowOnlyProperties = {"ButtonBar.SectionIndex", "pc1.ActivePage",
                                                                   "ComboBox1.ItemIndex", "Alwaysontop1.Checked"};

// Form names are not case-sensitive ("ledit6" is LEdit6).
ui::Control* FindControl(ui::ControlRegistry& controls, std::string_view name) {
  if (auto* c = controls.Find(name)) return c;
  for (ui::Control* c : controls.All()) {
    if (SameAsciiText(c->Name(), name)) return c;
  }
  return nullptr;
}

// FormCreate's fixed-drive lists (the Drives page's letters, Disk Cleanup's
// drives) and the Icons page's screen fonts; a script gets them too, since
// neither needs a display. A script's drive lists are made when first looked
// at: a run that reads another page never asks for them.
void FillDriveLists(FormModel& form, platform::System* system, bool when_looked_at) {
  if (!system) return;
  auto letters = [system] {
    std::vector<ui::ListItem> rows;
    for (char letter : system->FixedDrives()) rows.push_back(ui::ListItem{std::string(1, letter), {}, false});
    return rows;
  };
  if (ui::Control* combo = form.Controls().Find(kDriveCombo)) {
    if (when_looked_at) {
      combo->SetItemsSource(letters);
    } else {
      for (ui::ListItem& row : letters()) combo->AddItem(std::move(row));
    }
  }
}

void FillScreenFonts(FormModel& form, platform::System* system) {
  ui::Control* combo = form.Controls().Find(kFontCombo);
  if (!combo || !system) return;
  // Listing the fonts starts the font library: done when the list is first looked at.
  combo->SetItemsSource([system] {
    std::vector<ui::ListItem> rows;
    for (std::string& name : system->ScreenFonts()) rows.push_back(ui::ListItem{std::move(name), {}, false});
    return rows;
  });
}

}  // namespace

std::string_view PageImageName(pages::PageId page) {
  if (pages::IsDiskCleanPage(page)) return DiskCleanupImage;
  for (const PageIcon& icon : PageIcons) {
    if (icon.page == page) return icon.image;
  }
  return {};
}

// ---- Stored properties

bool ModelProperties::Skipped(std::string_view property) const {
  if (front_ == FrontEnd::Window) return false;
  for (std::string_view name : kWindowOnlyProperties) {
    if (name == property) return true;
  }
  return false;
}

std::optional<std::string> ModelProperties::ReadProperty(std::string_view property) {
  if (Skipped(property)) return std::nullopt;
  const std::size_t dot = property.find('.');
  const std::string_view name = property.substr(0, dot);
  const std::string_view field = property.substr(dot + 1);
  ui::Control* c = FindControl(form_.Controls(), name);
  if (!c) return std::nullopt;
  if (field == "ActivePage") {
    const int i = c->ItemIndex();
    if (i < 0) return std::nullopt;
    return c->Items()[static_cast<std::size_t>(i)].caption;
  }
  if (field == "Checked") return c->Checked() ? "True" : "False";
  if (field == "Text") return c->Text();
  return std::to_string(c->ItemIndex());  // SectionIndex, ItemIndex
}

void ModelProperties::WriteProperty(std::string_view property, const std::string& text) {
  if (Skipped(property)) return;
  const std::size_t dot = property.find('.');
  const std::string_view field = property.substr(dot + 1);
  ui::Control* c = FindControl(form_.Controls(), property.substr(0, dot));
  if (!c) return;
  if (field == "ActivePage") {
    // The sheet's own page (Disk Cleanup: the sub-page it had open) comes into view and loads.
    const auto& sheets = c->Items();
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      if (SameAsciiText(sheets[i].caption, text)) c->SetItemIndex(static_cast<int>(i));
    }
  } else if (field == "Checked") {
    if (SameAsciiText(text, "True")) c->SetChecked(true);
    else if (SameAsciiText(text, "False")) c->SetChecked(false);
  } else if (field == "Text") {
    c->SetText(text);
  } else if (const auto n = base::TryStrToInt(text)) {
    c->SetItemIndex(*n);
  }
}

// ---- The sequence

StartupSequence::StartupSequence(FormModel& form, platform::Platform& platform, WindowEffects& effects,
                                 FrontEnd front)
    : form_(form),
      platform_(platform),
      effects_(effects),
      front_(front),
      properties_(form, front),
      storage_(*platform.files, properties_, [&form](const std::exception& e) { form.HandleUncaughtException(e); }),
      skin_(platform.files, effects, form.Dialogs()) {
  facts_.lists_when_looked_at = front == FrontEnd::Script;
  facts_.skin = &skin_;
  PagesAt(pages::LifeStep::Joined);
  // A dropped skin is a pick like one on the Settings page: a file that is no
  // readable skin is refused with its message and the look stays.
  form.OnSkinDropped = [this](const std::string& path) { PickSkin(path); };
}

StartupSequence::~StartupSequence() { form_.OnSkinDropped = nullptr; }

void StartupSequence::Guarded(const std::function<void()>& step) {
  try {
    if (step) step();
  } catch (const std::exception& e) {
    form_.HandleUncaughtException(e);
  }
}

void StartupSequence::PagesAt(pages::LifeStep step) {
  if (OnStep) OnStep(step);
  form_.ForEachPage([&](pages::Page& page) { page.AtLifeStep(step, facts_); });
}

void StartupSequence::FormCreate() {
  // Step 1, the application-wide handler, is the form model's own: every
  // event's escaping exception already ends in an error message.
  Guarded([this] {
    // 2. The program's folder, and the documents the about page links to.
    exe_dir_ = StripTrailingBackslashes(platform_.exe_dir);
    facts_.program_folder = exe_dir_;
    PagesAt(pages::LifeStep::ProgramFolder);
    // 3. The window-state file in the user's application-data folder.
    const std::string appdata =
        platform_.shell ? StripTrailingBackslashes(platform_.shell->SpecialFolder(CsidlAppData, true)) : "";
    storage_.SetIniFileName(appdata.empty() ? "" : appdata + "\\" + std::string(WindowStateFileName));
    // The change history beside it.
    if (const std::string history = HistoryFilePath(platform_.shell, false); !history.empty()) form_.KeepHistoryIn(history);
    // 4. The fixed drives.
    FillDriveLists(form_, platform_.system, facts_.lists_when_looked_at);
    PagesAt(pages::LifeStep::DriveLists);
    // 5. The registry session is created before the form model, which holds it.
    // 6.
    PagesAt(pages::LifeStep::WindowsVersion);
    // 7.
    FillScreenFonts(form_, platform_.system);
    // 8.
    if (platform_.system) {
      windows_dir_ = StripTrailingBackslashes(platform_.system->WindowsDir());
      system_dir_ = StripTrailingBackslashes(platform_.system->SystemDir());
    }
    // 9. Guarded by the enclosing step: a failure here still lets step 10 run.
    form_.Registry().SetRootKey(Root::LocalMachine);
    PagesAt(pages::LifeStep::SystemInfo);
  });
  // 10. Always, last.
  RestoreSavedSettings();
  if (front_ == FrontEnd::Window) Guarded([this] { LoadPageIcons(); });

  auto open_home = [this] { OpenHomePage(); };
  for (const std::string_view name : {"Homepage1", "bbHomePage"}) {
    if (auto* c = form_.Controls().Find(name)) c->OnClick = open_home;
  }
  if (auto* c = form_.Controls().Find(kAboutWindowsLink)) c->OnClick = [this] { AboutWindows(); };
}

void StartupSequence::RestoreSavedSettings() {
  registry::ReadLogScope log(form_.Registry(), &settings_log_);
  Guarded([this] { PagesAt(pages::LifeStep::RestoreLists); });
  Guarded([this] {
    auto& reg = form_.Registry();
    reg.SetRootKey(Root::CurrentUser);
    if (reg.OpenKey(registry::ProductKey, true)) {
      registry::UsingOpenKey(reg, [&] { skin_.Set(reg.ValueExists(kSkinFile) ? reg.ReadString(kSkinFile) : ""); });
    }
    restored_skin_ = skin_.File();
  });
  Guarded([this] { skin_.Restore(); });
  Guarded([this] { PagesAt(pages::LifeStep::RestorePreferences); });
}

void StartupSequence::LoadPageIcons() {
  platform::Shell* shell = platform_.shell;
  const std::string shell32 = system_dir_ + std::string(kShell32);
  for (const PageIcon& page : PageIcons) {
    // A negative index names the icon by its resource id.
    const auto icon = shell ? shell->LoadIcon(shell32, -page.icon_id) : std::nullopt;
    effects_.SetPageImage(page.image, icon ? &*icon : nullptr);
  }
  const auto cleanmgr = shell ? shell->LoadIcon(system_dir_ + std::string(kCleanMgr), 0) : std::nullopt;
  effects_.SetPageImage(DiskCleanupImage, cleanmgr ? &*cleanmgr : nullptr);
}

std::optional<WindowRect> StartupSequence::FormShow() {
  if (!storage_.Active()) return std::nullopt;
  std::optional<WindowRect> position = storage_.RestoreAtShow();
  if (front_ == FrontEnd::Script) return std::nullopt;
  if (form_.CurrentPageId() == 0) form_.ShowPage(pages::PageIds::System);
  return position;
}

void StartupSequence::FormClose() {
  storage_.Activate();
  // What is stored here is saved in one step by the front end, which says
  // once if it could not be; settings the user did not change leave what
  // another program stored meanwhile.
  auto& reg = form_.Registry();
  registry::DeferredFlushes deferred(reg.Backend());
  registry::ReadLogScope log(reg, &settings_log_);
  Guarded([this] { PagesAt(pages::LifeStep::StoreLists); });
  Guarded([&] {
    reg.SetRootKey(Root::CurrentUser);
    const auto intent = skin_.File() == restored_skin_ ? registry::WriteIntent::Kept : registry::WriteIntent::Decided;
    registry::IntentScope scope(reg, intent);
    if (reg.OpenKey(registry::ProductKey, true)) {
      registry::UsingOpenKey(reg, [&] { reg.WriteString(kSkinFile, skin_.File()); });
    }
  });
  Guarded([&] { reg.CloseKey(); });
}

bool StartupSequence::FormDestroy(const std::optional<WindowPlacement>& placement) {
  return storage_.SaveAtDestroy(placement);
}

void StartupSequence::OpenHomePage() {
  if (platform_.shell) platform_.shell->Launch(platform::LaunchRequest{"open", std::string(ProductHomePage), ""});
}

void StartupSequence::AboutWindows() {
  if (platform_.shell)
    platform_.shell->Launch(platform::LaunchRequest{"about", "Windows", std::string(ProductSlogan)});
}

}  // namespace veltrix::app
