#include "pages/utilities/cleanup_page.h"

#include <array>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_session.h"
#include "platform/registry/registry_text.h"
#include "routines/routines.h"
#include "ui/dialogs.h"

namespace veltrix::pages {

namespace {
using registry::Root;

constexpr std::string_view kCV = registry::CurrentVersionKey;

// A key of the table: a base path (empty or CurrentVersion) and the rest.
struct KeyRef {
  std::string_view base;
  std::string_view rest;
  bool Empty() const { return base.empty() && rest.empty(); }
  std::string Path() const { return std::string(base) + std::string(rest); }
};

// The registry half, in the order the clean works through it; every key is
// under HKEY_CURRENT_USER. A row either removes keys (with everything below
// them) or one value of a key that stays.
struct RegistryTrace {
  ui::Control CleanupPage::*box;
  KeyRef enabled_by;  // the box is enabled only while this key exists; none = always
  std::array<KeyRef, 2> keys;
  std::string_view value;  // set: remove only this value of keys[0]
};
constexpr std::array<RegistryTrace, 11> kRegistryTraces = {{
    {&CleanupPage::CheckBox21, {}, {{{registry::KeyPaths[5], "\\TypedURLs"}}}, ""},
    {&CleanupPage::CheckBox22, {"", registry::KeyPaths[9]}, {{{"", registry::KeyPaths[9]}}}, "HistPaths"},
    {&CleanupPage::CheckBox23, {}, {{{registry::KeyPaths[6], "\\recentfilelist"}}}, ""},
    {&CleanupPage::CheckBox24, {}, {{{"", "\\Software\\Microsoft\\Search Assistant\\ACMru"}}}, ""},
    {&CleanupPage::CheckBox25, {kCV, "\\Applets\\Paint"}, {{{kCV, "\\Applets\\Paint\\Recent File List"}}}, ""},
    {&CleanupPage::CheckBox31, {kCV, "\\Applets\\Wordpad"}, {{{kCV, "\\Applets\\Wordpad\\Recent File List"}}}, ""},
    {&CleanupPage::CheckBox26, {},
     {{{kCV, "\\Explorer\\ComDlg32\\LastVisitedMRU"}, {kCV, "\\Explorer\\ComDlg32\\OpenSaveMRU"}}}, ""},
    {&CleanupPage::CheckBox27, {}, {{{kCV, "\\Explorer\\RecentDocs"}}}, ""},
    {&CleanupPage::CheckBox28, {}, {{{kCV, "\\Explorer\\RunMRU"}}}, ""},
    {&CleanupPage::CheckBox29, {}, {{{kCV, "\\Explorer\\TrayNotify"}}}, ""},
    {&CleanupPage::CheckBox30, {"", registry::KeyPaths[16]},
     {{{registry::KeyPaths[16], "\\ArcHistory"}, {registry::KeyPaths[16], "\\DialogEditHistory"}}}, ""},
}};

// The boxes whose key decides whether they are enabled, in the order Load checks them.
constexpr std::array<ui::Control CleanupPage::*, 4> kOptionalBoxes = {
    &CleanupPage::CheckBox25, &CleanupPage::CheckBox31, &CleanupPage::CheckBox22, &CleanupPage::CheckBox30};

// The track half: each box empties one of the user's shell folders.
struct FolderTrace {
  ui::Control CleanupPage::*box;
  int csidl;
};
constexpr std::array<FolderTrace, 3> kFolderTraces = {{
    {&CleanupPage::CheckBox32, 8},   // recent documents
    {&CleanupPage::CheckBox33, 32},  // browser cache
    {&CleanupPage::CheckBox34, 33},  // cookies
}};

constexpr std::array<ui::Control CleanupPage::*, 4> kCheckedAtFirstStart = {
    &CleanupPage::CheckBox26, &CleanupPage::CheckBox27, &CleanupPage::CheckBox28, &CleanupPage::CheckBox29};

// A folder that is a drive's root, or a link to somewhere else, is not
// emptied: the files behind it are not the traces the box names.
bool IsFolderToEmpty(platform::Files& files, const std::string& folder) {
  std::string path = folder;
  while (!path.empty() && path.back() == '\\') path.pop_back();
  const auto slash = path.rfind('\\');
  if (path.empty() || slash == std::string::npos || path.find_first_not_of('\\', slash) == std::string::npos)
    return false;
  const std::string parent = path.substr(0, slash);
  const std::string name = path.substr(slash + 1);
  if (parent.empty()) return false;
  for (const auto& entry : files.List(parent.size() == 2 && parent[1] == ':' ? parent + "\\" : parent)) {
    if (registry::SameName(entry.name, name))
      return (entry.attributes & platform::Attr::Directory) && !(entry.attributes & platform::Attr::ReparsePoint);
  }
  return false;
}
}  // namespace

CleanupPage::CleanupPage(PageHost& host) : Page(host, PageIds::CleanupCenter) {
  for (auto box : kCheckedAtFirstStart) (this->*box).SetChecked(true);
  BitBtn6.OnClick = [this] { CleanRegistry(); };
  BitBtn19.OnClick = [this] { CleanTracks(); };
}

void CleanupPage::Load() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::CurrentUser);
  for (auto box : kOptionalBoxes) {
    for (const auto& trace : kRegistryTraces) {
      if (trace.box == box) (this->*box).SetEnabled(reg.KeyExists(trace.enabled_by.Path()));
    }
  }
}

void CleanupPage::CleanRegistry() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::CurrentUser);
  for (const auto& trace : kRegistryTraces) {
    if (!(this->*trace.box).Checked()) continue;
    if (!trace.value.empty()) {
      if (reg.OpenKey(trace.keys[0].Path(), false)) {
        reg.DeleteValue(trace.value);
        reg.CloseKey();
      }
      continue;
    }
    for (const KeyRef& key : trace.keys) {
      if (!key.Empty()) reg.DeleteKey(key.Path());
    }
  }
  ui::ShowMessageBox(Host().Dialogs(), "Selected item(s) removed.", ui::MessageKind::Information,
                     ui::MessageButtons::Ok);
}

void CleanupPage::CleanTracks() {
  auto& platform = Host().Platform();
  for (const auto& trace : kFolderTraces) {
    if (!(this->*trace.box).Checked() || !platform.shell || !platform.files) continue;
    const std::string folder = routines::GetSpecialFolder(*platform.shell, trace.csidl, false);
    if (!folder.empty() && IsFolderToEmpty(*platform.files, folder)) routines::EmptyDirectoryTree(*platform.files, folder);
  }
  ui::ShowMessageBox(Host().Dialogs(), "Selected tracks(s) removed.", ui::MessageKind::Information,
                     ui::MessageButtons::Ok);
}

}  // namespace veltrix::pages
