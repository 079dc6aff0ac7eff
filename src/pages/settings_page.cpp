/*
 * Moves the program's preferences between their stored values, the page's controls and the running
 * window, and passes skin choices on. At start, AtLifeStep connects the skin setting, then loads
 * the preferences and puts them into effect; Load later shows the stored values again without
 * applying them. Apply saves the start-with-session choice, puts the preferences into effect and
 * stores them. A picked skin goes straight to the skin setting and does not wait for Apply. The
 * skin pointer is null until connected, and its users check for that.
 */
#include "pages/settings_page.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "base/text_helpers.h"
#include "pages/shared/control_writes.h"
#include "pages/utilities/run_locations.h"
#include "platform/platform.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "routines/routines.h"
#include "ui/dialogs.h"

namespace veltrix::pages {

using namespace prefs;

using pages::IntentOf;

namespace {

// The Run value that starts the program with Windows.
constexpr std::string_view kRunValue = "Veltrix";
// SkinsBoxChange relies on this order: index 0 is no skin, index 1 the default one, and skin files
// start at 2.
constexpr std::array<std::string_view, 2> kFixedSkins = {"<None>", "Veltrix (Default)"};
constexpr std::string_view kSkinsFolder = "\\Skins";
constexpr std::string_view kSkinFilter = "Skin files (*.skn)|*.skn";
constexpr std::string_view kOpenFileTitle = "Open file";
constexpr std::string_view kSessionStartHint = "Veltrix starts when you log in to this desktop";

// The key of the programs started at log-on, where the program lists itself.
std::string RunKey() { return RunKeyPath(RunKeyNames[0]); }

bool IsSkinFileName(const std::string& name) {
  // The name must be longer than the extension. This keeps the subtraction below from wrapping
  // around, and a name that is nothing but the extension from becoming an empty caption.
  return name.size() > SkinExtension.size() &&
         base::SameAsciiText(std::string_view(name).substr(name.size() - SkinExtension.size()), SkinExtension);
}

// The folder part of a path, without the last backslash; "" when it has none.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('\\');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

SettingsPage::SettingsPage(pages::PageHost& host) : Page(host, pages::PageIds::Settings) {
  bsCheckBox3.SetChecked(true);
  // The range is set before the value, so that the starting opacity is held to these limits.
  ABSpin.SetRange(static_cast<std::int32_t>(OpacityMin), static_cast<std::int32_t>(OpacityMax));
  ABSpin.SetValue(static_cast<std::int64_t>(OpacityInitial));
  if (Host().Platform().session_start) bsCheckBox1.SetHint(std::string(kSessionStartHint));
  SkinsBox.OnChange = [this] { SkinsBoxChange(); };
  bsSkinButton1.OnClick = [this] { BrowseSkin(); };
}

std::string SettingsPage::SkinsFolder() {
  // The folder constant brings its own leading backslash, so those at the end of the program's
  // folder are removed first.
  return routines::StripTrailingBackslashes(Host().Platform().exe_dir) + std::string(kSkinsFolder);
}

std::string SettingsPage::ProgramFile() { return Host().Platform().program_file; }

// Builds the list anew: the two fixed entries, then the skin files in the order the folder listing
// gives them. Without file access only the fixed entries appear.
void SettingsPage::FillSkinsBox() {
  std::vector<ui::ListItem> items;
  for (std::string_view fixed : kFixedSkins) items.push_back(ui::ListItem{std::string(fixed), {}, false});
  if (platform::Files* files = Host().Platform().files) {
    for (const platform::FileEntry& entry : files->List(SkinsFolder())) {
      // Only files: a folder named like a skin is not one.
      if ((entry.attributes & platform::Attr::Directory) || !IsSkinFileName(entry.name)) continue;
      // The caption is the file name without its extension; SkinsBoxChange adds the extension
      // again to form the path.
      items.push_back(ui::ListItem{entry.name.substr(0, entry.name.size() - SkinExtension.size()), {}, false});
    }
  }
  SkinsBox.SetItems(std::move(items));
}

void SettingsPage::AtLifeStep(LifeStep step, const LifeFacts& facts) {
  // Joined comes before RestorePreferences, so the skin setting is connected by the time
  // ApplyPreferences needs it.
  if (step == LifeStep::Joined && facts.skin) Connect(*facts.skin);
  if (step == LifeStep::RestorePreferences) {
    LoadPreferences();
    ApplyPreferences();
  }
}

void SettingsPage::Load() {
  // FillSkinsBox puts in at least the two fixed entries, so an empty box means it has not run yet.
  // Later loads do not read the folder again.
  if (SkinsBox.Items().empty()) FillSkinsBox();
  auto& reg = Host().Registry();
  reg.SetRootKey(registry::Root::CurrentUser);
  // Where the platform has a session-start service, that service holds the setting instead of the
  // Run value. Apply makes the same choice, and the two must agree.
  if (platform::SessionStart* session = Host().Platform().session_start) {
    bsCheckBox1.SetChecked(session->Enabled());
  } else {
    // Checked only when the Run value is exactly this program's file; an entry for a copy in
    // another folder shows as off.
    bsCheckBox1.SetChecked(registry::ReadRegString(reg, RunKey(), kRunValue) == ProgramFile());
  }
  LoadPreferences();
}

// The opacity is bounded to plus or minus 1e9 before rounding, because llround has no defined
// result for numbers outside its type. A stored 1e300 becomes 1e9 and then the spin edit's
// maximum; infinity and NaN are skipped.
void SettingsPage::LoadPreferences() {
  const Preferences prefs = ReadPreferences(Host().Registry());
  bsCheckBox2.SetChecked(prefs.minimize_to_tray);
  bsCheckBox3.SetChecked(prefs.show_hints);
  BlendCheck.SetChecked(prefs.alpha_blend);
  AnimCheck.SetChecked(prefs.animation);
  // The spin edit rounds and clamps; a value that is no number leaves it.
  if (prefs.opacity && std::isfinite(*prefs.opacity))
    ABSpin.SetValue(std::llround(std::clamp(*prefs.opacity, -1e9, 1e9)));
}

Preferences SettingsPage::FromControls() const {
  // The values go by position, so a change in the order of the Preferences fields must be repeated
  // here and in the list of intents in Apply.
  return Preferences{bsCheckBox2.Checked(), bsCheckBox3.Checked(), BlendCheck.Checked(), AnimCheck.Checked(),
                     static_cast<double>(ABSpin.Value())};
}

void SettingsPage::ApplyPreferences() {
  // Takes the values from the controls rather than the store, so Apply can call this before it
  // writes them.
  if (skin_) prefs::ApplyPreferences(FromControls(), skin_->Effects());
}

void SettingsPage::Apply() {
  auto& reg = Host().Registry();
  reg.SetRootKey(registry::Root::CurrentUser);
  if (platform::SessionStart* session = Host().Platform().session_start) {
    // Both calls return a problem text, empty on success. A failure is reported, and the
    // preferences below are still applied and stored.
    const std::string problem = bsCheckBox1.Checked() ? session->Enable() : session->Disable();
    if (!problem.empty()) Host().SetApplyErrorText(problem);
  } else if (bsCheckBox1.Checked()) {
    const std::array<std::string_view, 1> names = {kRunValue};
    const std::array<std::string, 1> values = {ProgramFile()};
    registry::WriteRegStrings(reg, RunKey(), true, names, values, std::array{IntentOf({&bsCheckBox1})});
  } else if (reg.OpenKey(RunKey(), true)) {
    // The removal carries an intent as a write does: it is the user's decision only if the check
    // box changed since it was shown.
    registry::IntentScope intent(reg, IntentOf({&bsCheckBox1}));
    registry::UsingOpenKey(reg, [&] { reg.DeleteValue(kRunValue); });
  }
  ApplyPreferences();
  // The intents stand in the order of the preferences: tray, hints, blending, animation, opacity.
  // Each setting has its own, so changing one does not mark the others as decided.
  WritePreferences(reg, FromControls(),
                   {IntentOf({&bsCheckBox2}), IntentOf({&bsCheckBox3}), IntentOf({&BlendCheck}), IntentOf({&AnimCheck}),
                    IntentOf({&ABSpin})});
}

// Sets the controls only; nothing is stored or put into effect until Apply. The chosen skin is
// left as it is.
void SettingsPage::Defaults() {
  bsCheckBox1.SetChecked(false);
  bsCheckBox2.SetChecked(false);
  bsCheckBox3.SetChecked(true);
  BlendCheck.SetChecked(false);
  AnimCheck.SetChecked(false);
  ABSpin.SetValue(static_cast<std::int64_t>(OpacityInitial));
}

void SettingsPage::SkinsBoxChange() {
  const int index = SkinsBox.ItemIndex();
  if (index < 0 || !skin_) return;
  if (index == 0) {
    skin_->Pick(std::string(NoSkin));
  } else if (index == 1) {
    skin_->Pick(std::string(DefaultSkin));
  } else {
    // From index 2 on the caption is a file name without extension, so the path is put together
    // from the same folder that FillSkinsBox listed.
    const std::string& name = SkinsBox.Items()[static_cast<std::size_t>(index)].caption;
    skin_->Pick(SkinsFolder() + "\\" + name + std::string(SkinExtension));
  }
}

void SettingsPage::BrowseSkin() {
  ui::FileDialogRequest request;
  request.title = std::string(kOpenFileTitle);
  request.filter = std::string(kSkinFilter);
  // The dialog starts in the folder of the current skin file, or with no initial path when there
  // is no such folder.
  request.initial = skin_ ? FolderOf(skin_->File()) : std::string();
  const std::optional<std::string> chosen = Host().Dialogs().OpenFile(request);
  if (chosen && skin_) skin_->Pick(*chosen);
}

}  // namespace veltrix::pages
