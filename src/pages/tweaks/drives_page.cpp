#include "pages/tweaks/drives_page.h"

#include <array>
#include <string_view>

#include "pages/shared/control_writes.h"
#include "pages/shared/browse_edit.h"
#include "platform/platform.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "routines/routines.h"
#include "ui/dialogs.h"

namespace veltrix::pages {

namespace {
using platform::Attr::ReadOnly;

constexpr std::string_view kDriveIconsKey = registry::KeyPaths[15];  // HKLM
constexpr std::string_view kAutorunName = "Autorun.inf";
constexpr std::string_view kIconExtension = "ico";
constexpr const char* kIconFilter = "Icons (*.ico)|*.ico";

std::string Root(char letter) { return std::string{letter, ':', '\\'}; }
std::string AutorunPath(char letter) { return Root(letter) + std::string(kAutorunName); }
std::string IconName(char letter) { return std::string{letter} + "." + std::string(kIconExtension); }
std::string IconPath(char letter) { return Root(letter) + IconName(letter); }
std::string LabelKey(char letter) { return std::string(kDriveIconsKey) + "\\" + letter + "\\DefaultLabel"; }

bool IsFile(platform::Files& files, const std::string& path) {
  const auto attributes = files.Attributes(path);
  return attributes && !(*attributes & platform::Attr::Directory);
}

// Setting or clearing read-only keeps the other attributes; an absent file is passed over.
void SetReadOnly(platform::Files& files, const std::string& path, bool on) {
  const auto attributes = files.Attributes(path);
  if (!attributes) return;
  files.SetAttributes(path, on ? (*attributes | ReadOnly) : (*attributes & ~ReadOnly));
}

// An icon file starts with a zero word, the type 1 and at least one image.
bool LooksLikeIcon(std::string_view data) {
  return data.size() >= 6 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0 &&
         (data[4] != 0 || data[5] != 0);
}

void WriteOrFail(platform::Files& files, const std::string& path, const std::string& data) {
  if (!files.WriteFile(path, data)) throw platform::PlatformError("Cannot create file \"" + path + "\".");
}
}  // namespace

std::string DriveAutorunText(char letter) { return "[Autorun]\r\nIcon=" + IconName(letter) + "\r\n"; }

DrivesPage::DrivesPage(PageHost& host) : Page(host, PageIds::Drives) {
  Image4.SetVisible(false);
  MakeBrowseEdit(host, ledit6, BrowseKind::File, kIconFilter);
  ledit6.OnChange = [this] { ledit6Change(); };
  ComboBox2.OnChange = [this] { ComboBox2Change(); };
}

std::optional<char> DrivesPage::Letter() const {
  const int i = ComboBox2.ItemIndex();
  if (i < 0) return std::nullopt;
  const std::string& caption = ComboBox2.Items()[static_cast<std::size_t>(i)].caption;
  if (caption.empty()) return std::nullopt;
  return caption[0];
}

void DrivesPage::ledit6Change() {
  new_icon_.clear();
  const std::string& path = ledit6.Text();
  platform::Files* files = Host().Platform().files;
  if (files && routines::HasExtension(path, kIconExtension) && IsFile(*files, path)) {
    if (auto data = files->ReadFile(path); data && LooksLikeIcon(*data)) new_icon_ = std::move(*data);
  }
  Image4.SetVisible(!new_icon_.empty());
  Image4.SetIcon(new_icon_.empty() ? std::nullopt : std::optional<ui::IconRef>(ui::IconRef{path, 0}));
}

void DrivesPage::ComboBox2Change() {
  const auto letter = Letter();
  if (!letter) return;
  platform::Files* files = Host().Platform().files;
  const bool present = files && IsFile(*files, AutorunPath(*letter)) && IsFile(*files, IconPath(*letter));
  // Cleared first, so a view reads the file again when only its content changed.
  Image5.SetIcon(std::nullopt);
  if (present) Image5.SetIcon(ui::IconRef{IconPath(*letter), 0});
  Image5.SetVisible(present);
  auto& reg = Host().Registry();
  reg.SetRootKey(registry::Root::LocalMachine);
  Ledit14.SetText(registry::ReadRegString(reg, LabelKey(*letter), ""));
}

void DrivesPage::Load() {
  if (!ComboBox2.Items().empty() && ComboBox2.ItemIndex() < 0) {
    // The host's root folder is listed but never chosen by default.
    platform::System* system = Host().Platform().system;
    const auto& items = ComboBox2.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!items[i].caption.empty() && (!system || !system->IsHostRoot(items[i].caption[0]))) {
        ComboBox2.SetItemIndex(static_cast<int>(i));
        break;
      }
    }
  }
  if (ComboBox2.ItemIndex() >= 0) ComboBox2Change();
}

void DrivesPage::WriteIconFiles(char letter) {
  platform::Files& files = *Host().Platform().files;
  const std::string icon = IconPath(letter);
  const std::string autorun = AutorunPath(letter);
  SetReadOnly(files, icon, false);
  WriteOrFail(files, icon, new_icon_);
  SetReadOnly(files, autorun, false);
  WriteOrFail(files, autorun, DriveAutorunText(letter));
  SetReadOnly(files, autorun, true);
  SetReadOnly(files, icon, true);
}

void DrivesPage::RemoveIconFiles(char letter) {
  platform::Files& files = *Host().Platform().files;
  const std::string icon = IconPath(letter);
  const std::string autorun = AutorunPath(letter);
  SetReadOnly(files, autorun, false);
  SetReadOnly(files, icon, false);
  files.DeleteFile(autorun);  // failures pass silently
  files.DeleteFile(icon);
}

void DrivesPage::ExplainHostRoot(char letter) {
  Host().Dialogs().MessageBox(
      "Drive " + std::string{letter} +
          ": is the host's root folder, the whole system rather than a Windows disk, so no autorun or icon file is "
          "written to or removed from it. The drive's label is still set.",
      ui::MessageKind::Information, ui::MessageButtons::Ok);
}

void DrivesPage::Apply() {
  const auto letter = Letter();
  if (!letter) return;
  platform::Files* files = Host().Platform().files;
  platform::System* system = Host().Platform().system;
  const bool host_root = system && system->IsHostRoot(*letter);
  if (files) {
    const std::string autorun = AutorunPath(*letter);
    if (Image4.Visible()) {
      if (host_root) ExplainHostRoot(*letter);
      else WriteIconFiles(*letter);
    } else if (IsFile(*files, autorun) && files->ReadFile(autorun) == DriveAutorunText(*letter)) {
      // Only the page's own autorun file goes; another one (a stick's own
      // launcher, say) stays with its icon.
      if (host_root) ExplainHostRoot(*letter);
      else RemoveIconFiles(*letter);
    }
  }
  auto& reg = Host().Registry();
  reg.SetRootKey(registry::Root::LocalMachine);
  const std::string_view names[] = {""};
  WriteControlTexts(reg, LabelKey(*letter), true, names, {&Ledit14});
  ComboBox2Change();
}

void DrivesPage::Defaults() {
  ledit6.SetText("");
  Ledit14.SetText("");
}

}  // namespace veltrix::pages
