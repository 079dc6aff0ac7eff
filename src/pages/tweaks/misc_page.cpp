/*
 * Drives ten policy check boxes from one table and handles the menu delay, CD autorun and the
 * shutdown button separately. Load walks the table flag by flag, while Apply goes through the
 * subkeys and writes all the flags of a subkey under one opened key. Both finish the current
 * user's values before switching the session's root to the local machine. Defaults touches only
 * the controls, so nothing is saved until Apply.
 */
#include "pages/tweaks/misc_page.h"

#include <array>
#include <string>
#include <string_view>

#include "pages/shared/control_writes.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "ui/integer_text.h"

namespace veltrix::pages {

namespace {
using registry::Root;

// The current user's policy flags, each a REG_DWORD 1 or 0 under PoliciesKey
// + subkey. Loaded in this order; applied key by key, the keys in the order
// they first appear here.
struct PolicyFlag {
  // A pointer to member, so the table can be a compile-time constant shared by all pages;
  // this->*flag.box picks the control of the page at hand.
  ui::Control MiscPage::*box;
  std::string_view subkey;
  std::string_view value;
};
constexpr std::array<PolicyFlag, 10> kPolicyFlags = {{
    {&MiscPage::CheckBox11, "\\Explorer", "NoFileMenu"},
    {&MiscPage::CheckBox12, "\\Explorer", "NoDrives"},
    {&MiscPage::CheckBox13, "\\Explorer", "NoTrayContextMenu"},
    {&MiscPage::CheckBox14, "\\Explorer", "NoViewContextMenu"},
    {&MiscPage::CheckBox15, "\\System", "DisableRegistryTools"},
    {&MiscPage::CheckBox16, "\\System", "DisableTaskMgr"},
    {&MiscPage::CheckBox17, "\\Network", "NoFileSharing"},
    {&MiscPage::CheckBox18, "\\Network", "NoPrintSharing"},
    {&MiscPage::CheckBox19, "\\System", "NoDispCPL"},
    {&MiscPage::CheckBox3, "\\Explorer", "NoLowDiskSpaceChecks"},
}};
// Apply visits only these subkeys. A flag in kPolicyFlags with a subkey missing here would load
// but never be saved.
constexpr std::array<std::string_view, 3> kPolicySubkeys = {"\\Explorer", "\\System", "\\Network"};

constexpr std::string_view kDesktopKey = "\\Control Panel\\Desktop";  // HKCU, never created here
constexpr std::string_view kMenuShowDelay = "MenuShowDelay";
constexpr std::string_view kCdromKey = "\\SYSTEM\\CurrentControlSet\\Services\\Cdrom";  // HKLM
constexpr std::string_view kAutoRun = "AutoRun";                                       // inverted flag
constexpr std::string_view kShutdownWithoutLogon = "ShutdownWithoutLogon";            // "1" / "0"
constexpr std::int32_t kMenuDelayMin = 0;
constexpr std::int32_t kMenuDelayMax = 5000;
// Shown from construction until Load sets the stored delay; Defaults uses 400 instead.
constexpr std::int32_t kMenuDelayInitial = 500;
constexpr std::int32_t kMenuDelayDefault = 400;

// Adds no separator, so the subkey must begin with its own backslash, as those in the tables do.
std::string PolicyKey(std::string_view subkey) { return std::string(registry::PoliciesKey) + std::string(subkey); }
std::string WinLogonKey() { return std::string(registry::NtCurrentVersionKey) + "\\WinLogon"; }
}  // namespace

MiscPage::MiscPage(PageHost& host) : Page(host, PageIds::Miscellaneous) {
  SpinEdit1.SetRange(kMenuDelayMin, kMenuDelayMax);
  SpinEdit1.SetValue(kMenuDelayInitial);
}

void MiscPage::Load() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::CurrentUser);
  for (const auto& flag : kPolicyFlags)
    (this->*flag.box).SetChecked(registry::ReadPolicyFlag(reg, PolicyKey(flag.subkey), flag.value));
  // A missing or malformed delay raises the conversion error; the CD and
  // Welcome-screen boxes then keep their state.
  SpinEdit1.SetValue(ui::StrToInt(registry::ReadRegString(reg, kDesktopKey, kMenuShowDelay)));

  reg.SetRootKey(Root::LocalMachine);
  CheckBox4.SetChecked(!registry::ReadPolicyFlag(reg, kCdromKey, kAutoRun));
  // Cleared first so that a key that cannot be opened leaves the box off and not in its earlier
  // state.
  CheckBox5.SetChecked(false);
  if (reg.OpenKey(WinLogonKey(), true)) {
    bool shown = reg.ReadString(kShutdownWithoutLogon) == "1";
    reg.CloseKey();
    CheckBox5.SetChecked(shown);
  }
}

void MiscPage::Apply() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::CurrentUser);
  for (std::string_view subkey : kPolicySubkeys) {
    // A subkey that cannot be opened loses only its own flags; the loop goes on with the others.
    if (!reg.OpenKey(PolicyKey(subkey), true)) continue;
    for (const auto& flag : kPolicyFlags) {
      if (flag.subkey == subkey) WriteCheck(reg, flag.value, this->*flag.box);
    }
    reg.CloseKey();
  }
  // Opened without creating it: if the desktop key is absent, the delay is skipped without a
  // message and the machine-wide values are still written.
  if (reg.OpenKey(kDesktopKey, false)) {
    registry::IntentScope intent(reg, IntentOf({&SpinEdit1}));
    reg.WriteString(kMenuShowDelay, std::to_string(SpinEdit1.Value()));
    reg.CloseKey();
  }

  reg.SetRootKey(Root::LocalMachine);
  if (reg.OpenKey(kCdromKey, true)) {
    registry::IntentScope intent(reg, IntentOf({&CheckBox4}));
    // Checked means autorun off, so a checked box stores AutoRun as 0, the reverse of the policy
    // flags above.
    reg.WriteBool(kAutoRun, !CheckBox4.Checked());
    reg.CloseKey();
  }
  if (reg.OpenKey(WinLogonKey(), true)) {
    registry::IntentScope intent(reg, IntentOf({&CheckBox5}));
    reg.WriteString(kShutdownWithoutLogon, CheckBox5.Checked() ? "1" : "0");
    reg.CloseKey();
  }
}

void MiscPage::Defaults() {
  // This box and CheckBox5 are not in kPolicyFlags, so the loop below does not reach them.
  CheckBox3.SetChecked(false);
  CheckBox4.SetChecked(false);
  CheckBox5.SetChecked(false);
  SpinEdit1.SetValue(kMenuDelayDefault);
  for (const auto& flag : kPolicyFlags) (this->*flag.box).SetChecked(false);
}

}  // namespace veltrix::pages
