/*
 * Maps the player's settings to registry values in three places: the user's policy key, the user's
 * own player keys and the machine-wide upgrade key. Load and Apply both handle the current user
 * first and then switch the session's root, which later calls depend on. Locking the skin takes
 * two values, the policy flag and the name of the skin in use, so Apply also reads the registry
 * before it writes that part.
 */
#include "pages/tweaks/mediaplayer_page.h"

#include "pages/shared/control_writes.h"
#include "pages/shared/flag_list.h"
#include "pages/shared/trademark_edit.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"

namespace veltrix::pages {

namespace {
using registry::Root;

constexpr std::string_view kPlayerKey = registry::KeyPaths[6];
constexpr std::string_view kPlayerPolicyKey = registry::KeyPaths[10];
constexpr std::string_view kTitleBar = "TitleBar";
constexpr std::string_view kEnableDvdUi = "EnableDVDUI";
constexpr std::string_view kAskMeAgain = "AskMeAgain";
constexpr std::string_view kCurrentSkin = "CurrentSkin";
constexpr std::string_view kDefaultSkin = "DefaultSkin";
// The player's own flags are texts, compared with their letter case.
constexpr std::array<std::string_view, 2> kYesNo = {"yes", "no"};
// Any other text, such as "Yes" or an empty string, matches neither constant, so the box that
// tests for it loads unchecked.
constexpr std::string_view kYes = kYesNo[0];
constexpr std::string_view kNo = kYesNo[1];

std::string SettingsKey() { return std::string(kPlayerKey) + "\\Settings"; }
std::string SkinsKey() { return std::string(kPlayerKey) + "\\Skins"; }
// Beside "player", not below it: "playerupgrade".
std::string UpgradeKey() { return std::string(kPlayerKey) + "upgrade"; }
}  // namespace

// "C:\Skins\Classic.wmz" gives "Classic.wmz" and "C:Classic.wmz" gives the same; a text ending in
// a backslash gives an empty name.
std::string SkinFileName(std::string_view current_skin) {
  const std::size_t cut = current_skin.find_last_of("\\:");
  return std::string(cut == std::string_view::npos ? current_skin : current_skin.substr(cut + 1));
}

MediaPlayerPage::MediaPlayerPage(PageHost& host) : Page(host, PageIds::MediaPlayer) {
  for (std::string_view caption : MPRestrictionCaptions) MPCheckList.AddItem(ui::ListItem{std::string(caption), {}, false});
  MakeTrademarkEdit(edit8);
  MPCheckList.OnKeyDown = [this](const std::string& key) { CheckListBoxKeyDown(MPCheckList, key); };
}

void MediaPlayerPage::Load() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::CurrentUser);
  edit8.SetText(registry::ReadRegString(reg, kPlayerPolicyKey, kTitleBar));
  CheckBox35.SetChecked(registry::ReadRegString(reg, SettingsKey(), kEnableDvdUi) == kYes);
  if (reg.OpenKey(kPlayerPolicyKey, true)) {
    ReadFlagItems(reg, MPRestrictionNames, MPCheckList);
    reg.CloseKey();
  }
  reg.SetRootKey(Root::LocalMachine);
  // Inverted: the box says "don't show", so it is checked when AskMeAgain is "no". Apply writes
  // the same mapping back.
  CheckBox36.SetChecked(registry::ReadRegString(reg, UpgradeKey(), kAskMeAgain) == kNo);
}

void MediaPlayerPage::Apply() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::CurrentUser);
  const std::string_view title[] = {kTitleBar};
  WriteControlTexts(reg, kPlayerPolicyKey, true, title, {&edit8});
  const std::string_view dvd[] = {kEnableDvdUi};
  registry::WriteRegStrings(reg, SettingsKey(), false, dvd, std::array{std::string(CheckBox35.Checked() ? kYes : kNo)},
                            std::array{IntentOf({&CheckBox35})});
  // Read while the root is still the current user and before the policy key is opened, since the
  // helper works on the same session that holds that key open below.
  const std::string skin = SkinFileName(registry::ReadRegString(reg, SkinsKey(), kCurrentSkin));
  if (reg.OpenKey(kPlayerPolicyKey, true)) {
    WriteFlagItems(reg, MPRestrictionNames, MPCheckList);
    // The skin name is written only while the lock is checked. Clearing the lock sets its flag to
    // 0 and leaves an earlier DefaultSkin value in place.
    if (MPCheckList.Items()[kLockSkinItem].checked) {
      registry::IntentScope intent(reg, ItemIntentOf(MPCheckList, kLockSkinItem));
      reg.WriteString(kDefaultSkin, skin);
    }
    reg.CloseKey();
  }
  reg.SetRootKey(Root::LocalMachine);
  const std::string_view upgrade[] = {kAskMeAgain};
  registry::WriteRegStrings(reg, UpgradeKey(), true, upgrade, std::array{std::string(CheckBox36.Checked() ? kNo : kYes)},
                            std::array{IntentOf({&CheckBox36})});
}

void MediaPlayerPage::Defaults() {
  edit8.SetText("");
  CheckBox35.SetChecked(false);
  // Unchecked means "yes" for AskMeAgain, so applying the defaults turns the upgrade messages on.
  CheckBox36.SetChecked(false);
  for (int i = 0; i < static_cast<int>(MPRestrictionNames.size()); ++i) MPCheckList.SetItemChecked(i, false);
}

}  // namespace veltrix::pages
