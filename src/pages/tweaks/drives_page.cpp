/*
 * Gives a drive a custom icon and a default label, and takes them away again. Choosing a drive
 * shows its present icon and label; typing an icon path reads that file into new_icon_ and shows
 * Image4 only if it holds an icon. Apply then takes Image4's visibility as the sign that there is
 * an icon to write, and otherwise removes the one the page wrote earlier. The label goes to the
 * registry first and then to the label file, where there is one. On the host's root folder the
 * files are left alone and a message explains why.
 */
#include "pages/tweaks/drives_page.h"

#include <array>
#include <string_view>

#include "pages/shared/browse_edit.h"
#include "pages/shared/control_writes.h"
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

// For letter D these helpers give "D:\", "D:\Autorun.inf", "D.ico" and "D:\D.ico"; LabelKey
// appends "\D\DefaultLabel" to the icon key, and the label is that key's default value.
std::string Root(char letter) { return std::string{letter, ':', '\\'}; }
std::string AutorunPath(char letter) { return Root(letter) + std::string(kAutorunName); }
std::string IconName(char letter) { return std::string{letter} + "." + std::string(kIconExtension); }
std::string IconPath(char letter) { return Root(letter) + IconName(letter); }
std::string LabelKey(char letter) { return std::string(kDriveIconsKey) + "\\" + letter + "\\DefaultLabel"; }

// A path without attributes counts as no file, just as a folder does.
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
  // The size is tested first so that the indexes stay in range. The bytes 00 00 01 00 01 00 pass;
  // 00 00 02 00 01 00 fail on the type, and 00 00 01 00 00 00 on the image count.
  return data.size() >= 6 && data[0] == 0 && data[1] == 0 && data[2] == 1 && data[3] == 0 &&
         (data[4] != 0 || data[5] != 0);
}

// Turns a failed write into an exception, which ends the Apply at that point, so the steps after
// it do not run.
void WriteOrFail(platform::Files& files, const std::string& path, const std::string& data) {
  if (!files.WriteFile(path, data)) throw platform::PlatformError("Cannot create file \"" + path + "\".");
}

// The label file holds the label on one line; blanks around it are not part
// of it, as the system reading it trims them.
std::string LabelFileText(const std::string& label) { return label + "\n"; }
std::string LabelOfFile(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r\n\v\f";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return "";
  // For " Data\n" the first kept character is at 1 and the last at 4, so 4 - 1 + 1 = 4 characters
  // remain: "Data".
  return std::string(text.substr(first, text.find_last_not_of(kBlanks) - first + 1));
}
}  // namespace

// Apply also compares a drive's autorun file with this exact text to know its own. If the text
// changes, files written with the earlier wording are no longer recognised and stay on the drive.
std::string DriveAutorunText(char letter) { return "[Autorun]\r\nIcon=" + IconName(letter) + "\r\n"; }

DrivesPage::DrivesPage(PageHost& host) : Page(host, PageIds::Drives) {
  // Hidden means that no new icon is loaded, which Apply relies on.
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
  // Emptied first, so a path that fails any of the checks leaves no earlier icon behind to be
  // written.
  new_icon_.clear();
  const std::string& path = ledit6.Text();
  platform::Files* files = Host().Platform().files;
  if (files && routines::HasExtension(path, kIconExtension) && IsFile(*files, path)) {
    // The data is kept from this moment; Apply writes it without reading the source file again.
    if (auto data = files->ReadFile(path); data && LooksLikeIcon(*data)) new_icon_ = std::move(*data);
  }
  Image4.SetVisible(!new_icon_.empty());
  Image4.SetIcon(new_icon_.empty() ? std::nullopt : std::optional<ui::IconRef>(ui::IconRef{path, 0}));
}

void DrivesPage::ComboBox2Change() {
  const auto letter = Letter();
  if (!letter) return;
  platform::Files* files = Host().Platform().files;
  // Both files are needed: an autorun file without the icon, or the icon alone, shows nothing.
  const bool present = files && IsFile(*files, AutorunPath(*letter)) && IsFile(*files, IconPath(*letter));
  // Cleared first, so a view reads the file again when only its content changed.
  Image5.SetIcon(std::nullopt);
  if (present) Image5.SetIcon(ui::IconRef{IconPath(*letter), 0});
  Image5.SetVisible(present);
  auto& reg = Host().Registry();
  reg.SetRootKey(registry::Root::LocalMachine);
  std::string label = registry::ReadRegString(reg, LabelKey(*letter), "");
  // A label another tool gave the drive's label file shows when the registry
  // has none, so that an Apply keeps it.
  if (label.empty()) {
    // A non-empty LabelFile result implies that the files interface exists, so files can be
    // dereferenced here.
    if (const std::string file = LabelFile(*letter); !file.empty() && IsFile(*files, file)) {
      label = LabelOfFile(files->ReadFile(file).value_or(""));
    }
  }
  Ledit14.SetText(label);
}

std::string DrivesPage::LabelFile(char letter) {
  platform::System* system = Host().Platform().system;
  // The empty result also stands for a missing system or files interface; callers test for it
  // before they touch the files.
  return system && Host().Platform().files ? system->DriveLabelFile(letter) : "";
}

bool DrivesPage::UpdateLabelFile(char letter, bool host_root) {
  const std::string path = LabelFile(letter);
  if (path.empty()) return false;
  platform::Files& files = *Host().Platform().files;
  const std::string& label = Ledit14.Text();
  const std::optional<std::string> current = IsFile(files, path) ? files.ReadFile(path) : std::nullopt;
  // An empty label is up to date when there is no file to read, any other when the file is exactly
  // the label and a newline. For "Data", a file holding "Data" without the newline is therefore
  // rewritten.
  if (label.empty() ? !current.has_value() : current == LabelFileText(label)) return false;
  if (host_root) return true;
  SetReadOnly(files, path, false);
  if (!label.empty()) {
    WriteOrFail(files, path, LabelFileText(label));
  } else if (!files.DeleteFile(path)) {
    throw platform::PlatformError("Cannot delete file \"" + path + "\".");
  }
  return false;
}

void DrivesPage::Load() {
  if (!ComboBox2.Items().empty() && ComboBox2.ItemIndex() < 0) {
    // The host's root folder is listed but never chosen by default.
    platform::System* system = Host().Platform().system;
    const auto& items = ComboBox2.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      // Without a system interface no drive counts as the host's root. If the root is the only
      // drive listed, nothing is selected and the fields stay as they are.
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
  // An earlier Apply left both files read-only, so the mark is lifted before each write and set
  // again at the end. The icon goes first: if writing it fails, the exception comes before the
  // autorun file is touched.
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
  // The page's own files are read-only, so the mark is lifted before they are deleted.
  SetReadOnly(files, autorun, false);
  SetReadOnly(files, icon, false);
  files.DeleteFile(autorun);  // failures pass silently
  files.DeleteFile(icon);
}

void DrivesPage::ExplainHostRoot(char letter) {
  Host().Dialogs().MessageBox(
      "Drive " + std::string{letter} +
          ": is the host's root folder, the whole system rather than a Windows disk, so no autorun, icon or label "
          "file is written to or removed from it. The drive's label is still set in the registry.",
      ui::MessageKind::Information, ui::MessageButtons::Ok);
}

void DrivesPage::Apply() {
  const auto letter = Letter();
  if (!letter) return;
  platform::Files* files = Host().Platform().files;
  platform::System* system = Host().Platform().system;
  const bool host_root = system && system->IsHostRoot(*letter);
  bool explain = false;  // files the host's root keeps would have changed
  if (files) {
    const std::string autorun = AutorunPath(*letter);
    // A loaded icon is written whatever autorun file the drive has; the comparison with the page's
    // own text guards only the removal.
    if (Image4.Visible()) {
      if (host_root) explain = true;
      else WriteIconFiles(*letter);
    } else if (IsFile(*files, autorun) && files->ReadFile(autorun) == DriveAutorunText(*letter)) {
      // Only the page's own autorun file goes; another one (a stick's own
      // launcher, say) stays with its icon.
      if (host_root) explain = true;
      else RemoveIconFiles(*letter);
    }
  }
  auto& reg = Host().Registry();
  reg.SetRootKey(registry::Root::LocalMachine);
  const std::string_view names[] = {""};
  WriteControlTexts(reg, LabelKey(*letter), true, names, {&Ledit14});
  // Called before explain is tested, so that one message covers both the icon files and the label
  // file.
  if (UpdateLabelFile(*letter, host_root)) explain = true;
  if (explain) ExplainHostRoot(*letter);
  // Reads the drive again, so that the current icon and the label show what is now stored.
  ComboBox2Change();
}

// Changes only the fields. An Apply with no icon loaded and an empty label then removes the page's
// own icon files and the label file.
void DrivesPage::Defaults() {
  ledit6.SetText("");
  Ledit14.SetText("");
}

}  // namespace veltrix::pages
