/*
 * Adds and removes manifests for programs and keeps the list box and its file in step. Buttons and
 * dropped files lead to AddXPStyle or RbButton2Click, which touch the manifest first, then the
 * list, then save the list and refresh the icon preview. The hidden ManMemo holds the manifest
 * text that gets written, and the selected row decides which program is removed, previewed or run.
 */
#include "pages/designer/designer_xp_page.h"

#include "formats/pe_header.h"
#include "pages/shared/browse_edit.h"
#include "pages/shared/dropped_path.h"
#include "pages/shared/icon_preview.h"
#include "platform/platform.h"
#include "platform/registry/registry_text.h"
#include "routines/routines.h"
#include "ui/dialogs.h"

namespace veltrix::pages {

namespace {
constexpr std::string_view kManifestSuffix = ".manifest";
constexpr std::string_view kListFileName = "\\dxp.lst";
constexpr std::string_view kAlreadyListed = "This file is currently in list!";
constexpr std::string_view kRunHint = "Run selected executable file";
constexpr const char* kExecutablesFilter = "Executables (*.exe,*.dll,*.cpl,*.scr)|*.exe;*.dll;*.cpl;*.scr";
// Must match the wording in VisualStyleManifestLines exactly, capital X included. Otherwise
// ManifestFor finds nothing to replace and x64 programs silently get the X86 text.
constexpr std::string_view kX86Architecture = R"(processorArchitecture="X86")";
constexpr std::string_view kAmd64Architecture = R"(processorArchitecture="amd64")";
}  // namespace

DesignerXpPage::DesignerXpPage(PageHost& host) : Page(host, PageIds::DesignerXp) {
  std::string manifest;
  for (std::string_view line : VisualStyleManifestLines) manifest.append(line).append("\r\n");
  ManMemo.SetText(manifest);
  ManMemo.SetVisible(false);
  Image23.SetVisible(false);
  Image23.SetHint(std::string(kRunHint));
  RbButton1.OnClick = [this] { RbButton1Click(); };
  RbButton2.OnClick = [this] { RbButton2Click(); };
  ListBox3.OnClick = ListBox3.OnChange = [this] { ListBox3ListBoxClick(); };
  Image23.OnClick = [this] { Image23Click(); };
}

// The folder may or may not end in a backslash, and kListFileName brings its own, so trailing ones
// go first: "C:\Tools\" and "C:\Tools" both give "C:\Tools\dxp.lst".
std::string DesignerXpPage::ListFile() {
  return routines::StripTrailingBackslashes(Host().Platform().exe_dir) +
         std::string(kListFileName);
}

std::string DesignerXpPage::ManifestBytes() const { return routines::JoinLinesCrLf(routines::TextLines(ManMemo.Text())); }

std::string DesignerXpPage::ManifestFor(const std::string& path) {
  std::string manifest = ManifestBytes();
  platform::Files* files = Host().Platform().files;
  // Without file access the header cannot be read, so the X86 text is returned as it is.
  if (!files || formats::ImageMachine(*files, path) != formats::PeMachine::Amd64) return manifest;
  // Each replacement makes the text two bytes longer, and the search resumes just behind the
  // inserted text. Two hits turn the 512 bytes into 516.
  for (std::size_t at = 0; (at = manifest.find(kX86Architecture, at)) != std::string::npos;
       at += kAmd64Architecture.size()) {
    manifest.replace(at, kX86Architecture.size(), kAmd64Architecture);
  }
  return manifest;
}

// Returns null when no row is selected or the index is out of range. The pointer leads into the
// list's own item, so finish using it before rows are added or removed.
const std::string* DesignerXpPage::SelectedEntry() const {
  const int i = ListBox3.ItemIndex();
  if (i < 0 || i >= static_cast<int>(ListBox3.Items().size())) return nullptr;
  return &ListBox3.Items()[static_cast<std::size_t>(i)].caption;
}

void DesignerXpPage::Load() {
  // The old index belongs to the rows about to be replaced. It is cleared even when no list file
  // is found and the rows stay.
  ListBox3.SetItemIndex(-1);
  platform::Files* files = Host().Platform().files;
  if (!files) return;
  if (const auto text = files->ReadFile(ListFile())) ListBox3.SetItemCaptions(routines::TextLines(*text));
}

void DesignerXpPage::SaveList() {
  if (platform::Files* files = Host().Platform().files)
    routines::WriteWholeFile(*files, ListFile(), routines::JoinLinesCrLf(ListBox3.ItemCaptions()));
}

void DesignerXpPage::AddXPStyle(const std::string& path) {
  for (const auto& entry : ListBox3.Items()) {
    if (registry::SameName(entry.caption, path)) {
      ui::ShowMessageBox(Host().Dialogs(), std::string(kAlreadyListed), ui::MessageKind::Error, ui::MessageButtons::Ok);
      return;
    }
  }
  platform::Files* files = Host().Platform().files;
  if (!files) return;
  // A manifest that cannot be written raises, and the list stays as it was.
  routines::WriteWholeFile(*files, path + std::string(kManifestSuffix), ManifestFor(path));
  ListBox3.AddItem(ui::ListItem{path, {}});
  SaveList();
  // New items go to the end, so the last index is the added program. The handler is then called
  // directly, so the preview is refreshed whether or not setting the index raises an event.
  ListBox3.SetItemIndex(static_cast<int>(ListBox3.Items().size()) - 1);
  ListBox3ListBoxClick();
}

void DesignerXpPage::RbButton1Click() {
  const auto chosen = Host().Dialogs().OpenFile(ui::FileDialogRequest{kOpenFileTitle, kExecutablesFilter, ""});
  if (chosen) AddXPStyle(*chosen);
}

void DesignerXpPage::RbButton2Click() {
  // The index is kept apart from the entry pointer because the removal below needs it after the
  // manifest is dealt with.
  const int i = ListBox3.ItemIndex();
  const std::string* entry = SelectedEntry();
  if (!entry) return;
  // An empty entry names no program: its manifest would be a file of the
  // current folder that the user never chose.
  if (platform::Files* files = Host().Platform().files; files && !entry->empty()) {
    try {
      files->DeleteFile(*entry + std::string(kManifestSuffix));  // a manifest that stays is not an error
    } catch (const platform::PlatformError&) {
    }
  }
  // The row goes even if its manifest could not be deleted, so a program that has since vanished
  // can still be taken off the list.
  ListBox3.RemoveItems({i});
  SaveList();
  // Selects the first row, whichever one was removed. With an empty list the handler finds no
  // entry and hides the icon.
  if (!ListBox3.Items().empty()) ListBox3.SetItemIndex(0);
  ListBox3ListBoxClick();
}

void DesignerXpPage::ListBox3ListBoxClick() {
  const std::string* entry = SelectedEntry();
  if (!entry) {
    Image23.SetVisible(false);
    return;
  }
  ShowIconPreview(Host(), Image23, *entry, 0);
}

void DesignerXpPage::Image23Click() {
  const std::string* entry = SelectedEntry();
  platform::Shell* shell = Host().Platform().shell;
  // The shell runs a program of the machine (on Linux through Wine), without waiting.
  if (entry && shell) shell->Launch(platform::LaunchRequest{"open", *entry, ""});
}

void DesignerXpPage::Drop(const std::vector<std::string>& paths) {
  for (const std::string& dropped : paths) {
    // Shortcuts are resolved before the folder test, so a shortcut to a folder is left out just
    // like the folder itself.
    const std::string path = ResolveDroppedPath(Host(), dropped);
    if (!IsDroppedFolder(Host(), path)) AddXPStyle(path);
  }
}

}  // namespace veltrix::pages
