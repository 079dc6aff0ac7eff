/*
 * Shows and edits the registered owner and the OEM branding, and lists hardware facts and the
 * Windows version. The owner texts live in the registry, the branding in an INI file and a bitmap
 * in the system folder, and the controls hold all of it between Load and Apply. Load must fill the
 * OEM fields even when the logo fails, since Apply rewrites their INI sections from whatever the
 * controls show. Picking a logo changes only the preview until Apply saves it. The version and
 * fact list are filled by separate start-up steps, outside Load and Apply.
 */
#include "pages/tweaks/system_page.h"

#include <array>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "formats/bitmap.h"
#include "formats/ini_file.h"
#include "pages/shared/browse_edit.h"
#include "pages/shared/control_writes.h"
#include "pages/shared/file_messages.h"
#include "pages/shared/trademark_edit.h"
#include "pages/tweaks/windows_version_text.h"
#include "platform/platform.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "routines/routines.h"
#include "ui/dialogs.h"

namespace veltrix::pages {

namespace {
using registry::Root;

// HKLM, never created by this page.
constexpr std::array<std::string_view, 2> kOwnerValues = {"RegisteredOwner", "RegisteredOrganization"};
constexpr std::string_view kHardwareKey = registry::KeyPaths[4];
// Appended to the hardware key; the CPU rows describe processor 0 alone.
constexpr std::string_view kProcessorSubkey = "\\CentralProcessor\\0";

constexpr std::string_view kOemInfoFile = "oeminfo.ini";
constexpr std::string_view kOemLogoFile = "oemlogo.bmp";
constexpr std::string_view kGeneral = "General";
constexpr std::string_view kManufacturer = "Manufacturer";
constexpr std::string_view kModel = "Model";
constexpr std::string_view kSupport = "Support Information";
constexpr std::string_view kSupportLine = "Line";  // Line1, Line2 … without gaps
constexpr std::string_view kSystemApplet = "sysdm.cpl";

constexpr const char* kLogoFilter = "Bitmap (*.bmp)|*.bmp";

// Numbers start at 1: SupportKey(1) is "Line1". LoadOemInfo and ApplyOemInfo must both count that
// way.
std::string SupportKey(std::size_t n) { return std::string(kSupportLine) + std::to_string(n); }

}  // namespace

SystemPage::SystemPage(PageHost& host) : Page(host, PageIds::System) {
  for (ui::Control* edit : {&Ledit20, &Ledit21, &ledit9, &ledit10}) MakeTrademarkEdit(*edit);
  Button27.OnClick = [this] { Button27Click(); };
  Label11.OnClick = [this] { Label11Click(); };
}

// Trailing backslashes are stripped first, so "C:\Windows\system32" and "C:\Windows\system32\"
// both give a path with one separator before the name.
std::string SystemPage::SystemFile(std::string_view name) {
  platform::System* system = Host().Platform().system;
  return routines::StripTrailingBackslashes(system ? system->SystemDir() : std::string()) + "\\" + std::string(name);
}

void SystemPage::Load() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::LocalMachine);
  if (reg.OpenKey(registry::NtCurrentVersionKey, false)) {
    Ledit20.SetText(reg.ReadString(kOwnerValues[0]));
    Ledit21.SetText(reg.ReadString(kOwnerValues[1]));
    reg.CloseKey();
  }
  // A logo that cannot be read is reported once the OEM texts are in, so an
  // Apply after the message does not write stale texts over the file.
  std::exception_ptr logo_error;
  try {
    LoadLogo();
  } catch (...) {
    // Any exception type is held here, not just platform errors, because decoding the bitmap may
    // fail as well as reading it.
    logo_error = std::current_exception();
  }
  LoadOemInfo();
  // Reached only if LoadOemInfo succeeded; an exception from there propagates instead and the
  // logo's error is not reported.
  if (logo_error) std::rethrow_exception(logo_error);
}

void SystemPage::LoadLogo() {
  if (!Host().Platform().files) return;
  platform::Files& files = *Host().Platform().files;
  const std::string path = SystemFile(kOemLogoFile);
  if (!routines::FileExists(files, path)) return;  // the preview keeps what it shows
  // The file is known to exist at this point, so an empty result means it could not be read and is
  // an error, unlike the quiet return for an absent logo.
  const std::optional<std::string> bytes = files.ReadFile(path);
  if (!bytes) throw platform::PlatformError("Cannot open file \"" + path + "\".");
  Image6.SetPicture(formats::DecodeBmp(*bytes));
}

// An absent file, or no file service, is parsed as empty text, which blanks the fields instead of
// leaving earlier contents in them.
void SystemPage::LoadOemInfo() {
  platform::Files* files = Host().Platform().files;
  const std::optional<std::string> text = files ? files->ReadFile(SystemFile(kOemInfoFile)) : std::nullopt;
  const formats::IniFile ini = formats::IniFile::ParseFile(text ? *text : std::string());
  ledit9.SetText(ini.Get(kGeneral, kManufacturer).value_or(""));
  ledit10.SetText(ini.Get(kGeneral, kModel).value_or(""));
  std::string memo;
  // Reading stops at the first missing number: with Line1, Line2 and Line4 present the memo gets
  // two lines. Line4 is never seen, and the next Apply drops it with the old section.
  for (std::size_t n = 1;; ++n) {
    const std::optional<std::string> line = ini.Get(kSupport, SupportKey(n));
    if (!line) break;
    memo += *line + '\n';  // each line ends with its break, so a last empty line stays a line
  }
  Memo1.SetText(memo);
}

// The steps run in sequence without a catch, so an exception from the logo step keeps the OEM
// texts from being written.
void SystemPage::Apply() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::LocalMachine);
  WriteControlTexts(reg, registry::NtCurrentVersionKey, false, kOwnerValues, {&Ledit20, &Ledit21});
  ApplyLogo();
  ApplyOemInfo();
}

void SystemPage::ApplyLogo() {
  if (!Host().Platform().files) return;
  platform::Files& files = *Host().Platform().files;
  const std::string path = SystemFile(kOemLogoFile);
  // Zero width stands for no logo, in which case the stored file is removed so that the next Load
  // does not find the old one.
  if (Image6.Picture().width != 0) {
    routines::WriteWholeFile(files, path, formats::EncodeBmp(Image6.Picture()));
  } else {
    files.DeleteFile(path);  // absent or undeletable: nothing to say
  }
}

void SystemPage::ApplyOemInfo() {
  if (!Host().Platform().files) return;
  platform::Files& files = *Host().Platform().files;
  const std::string path = SystemFile(kOemInfoFile);
  const std::optional<std::string> old = files.ReadFile(path);
  // The file is replaced whole: one that exists but cannot be read would
  // lose its other sections.
  if (!old && files.Attributes(path)) throw platform::PlatformError("Cannot open file \"" + path + "\".");
  // Starts from the old contents so that sections this page does not edit are carried into the new
  // file.
  formats::IniFile ini = formats::IniFile::ParseFile(old ? *old : std::string());
  ini.EraseSection(kGeneral);
  // Erasing before setting removes surplus lines: if three were stored and two remain, Line3 would
  // otherwise survive and be loaded again. Other keys in these two sections go as well.
  ini.EraseSection(kSupport);
  ini.Set(kGeneral, kManufacturer, ledit9.Text());
  ini.Set(kGeneral, kModel, ledit10.Text());
  const std::vector<std::string> lines = routines::TextLines(Memo1.Text());
  for (std::size_t i = 0; i < lines.size(); ++i) ini.Set(kSupport, SupportKey(i + 1), lines[i]);
  routines::WriteWholeFile(files, path, ini.SerializeFile());
}

// Clears the branding only; the registered owner and organisation stay as shown. With the picture
// emptied, the next Apply deletes the logo file.
void SystemPage::Defaults() {
  ledit9.SetText("");
  ledit10.SetText("");
  Memo1.SetText("");
  Image6.SetPicture({});
}

void SystemPage::Button27Click() {
  const std::optional<std::string> path =
      Host().Dialogs().OpenFile(ui::FileDialogRequest{kOpenFileTitle, kLogoFilter, ""});
  // No path chosen, or no file service to read it with, ends the action with the preview
  // unchanged.
  if (!path || !Host().Platform().files) return;
  // Checked by extension before the file is read, so a wrong type gets a message box instead of a
  // decoding error.
  if (!routines::HasExtension(*path, "bmp")) {
    ui::ShowMessageBox(Host().Dialogs(), InvalidFileTypeMessage(*path), ui::MessageKind::Error, ui::MessageButtons::Ok);
    return;
  }
  const std::optional<std::string> bytes = Host().Platform().files->ReadFile(*path);
  if (!bytes) throw platform::PlatformError("Cannot open file \"" + *path + "\".");
  // Always a fresh logo of the page's size, so nothing of an earlier logo
  // of another size shows around it or survives in the saved file.
  Image6.SetPicture(formats::StretchBitmap(formats::DecodeBmp(*bytes), kOemLogoWidth, kOemLogoHeight));
}

void SystemPage::Label11Click() {
  if (platform::Shell* shell = Host().Platform().shell) routines::RunControlPanelApplet(*shell, SystemFile(kSystemApplet));
}

void SystemPage::ShowWindowsVersion() {
  if (platform::System* system = Host().Platform().system) Label29.SetCaption(WindowsVersionText(system->Version()));
}

// Rows are appended and the list is not cleared first, so a second call would show each fact
// twice.
void SystemPage::FillSystemInfoList() {
  auto& reg = Host().Registry();
  auto row = [this](std::string caption, std::string value) {
    InfoListView.AddItem(ui::ListItem{std::move(caption), {std::move(value)}, false});
  };
  reg.SetRootKey(Root::LocalMachine);
  // A hardware key that cannot be opened costs only its three rows; the computer name is still
  // added.
  if (reg.OpenKey(kHardwareKey, false)) {
    row("Identifier:", reg.ReadString("Identifier"));
    row("System Bios Date:", reg.ReadString("SystemBiosDate"));
    row("Video Bios Date:", reg.ReadString("VideoBiosDate"));
    reg.CloseKey();
  }
  platform::System* system = Host().Platform().system;
  row("Computer Name:", system ? system->ComputerName() : std::string());
  if (!reg.OpenKey(std::string(kHardwareKey) + std::string(kProcessorSubkey), false)) return;
  // The clock value is tested for before it is read, so a missing one gives "N/A" and the vendor
  // and identifier rows still follow. A stored 2400 shows as "2400 MHz".
  row("CPU Clock:", reg.ValueExists("~MHz") ? std::to_string(reg.ReadInteger("~MHz")) + " MHz" : "N/A");
  row("CPU Identifier:", reg.ReadString("Identifier"));
  row("CPU Vendor:", reg.ReadString("VendorIdentifier"));
  reg.CloseKey();
}

}  // namespace veltrix::pages
