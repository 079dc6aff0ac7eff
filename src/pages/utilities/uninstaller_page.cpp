/*
 * Lists the programs recorded under the Uninstall keys, shows the recorded values of the selected
 * one for editing, then writes them back or runs the uninstall command. Load fills the list
 * through BuildList, which also fills key_names_, views_ and current_user_count_. Later steps find
 * an entry's key from its list index through these, so the list and the two vectors must keep the
 * same order. Selecting an entry runs ShowDetails, which reads its key into the rows of ListView2.
 * Those rows are the working copy: Ledit18 edits them, Uninstall takes its command from them, and
 * Apply writes them to the registry.
 */
#include "pages/utilities/uninstaller_page.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "pages/shared/icon_preview.h"
#include "pages/utilities/icon_location.h"
#include "platform/platform.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "platform/registry/registry_text.h"
#include "routines/routines.h"
#include "ui/dialogs.h"

namespace veltrix::pages {

namespace {
using registry::RegView;
using registry::Root;

constexpr std::string_view kIconLabel = "Icon";
constexpr std::string_view kDisplayIcon = "DisplayIcon";

// The recorded details, in the order the detail list shows them. Apply
// writes back the first ten; the two commands only run.
struct Detail {
  std::string_view value;
  // Doubles as the key back to the value: Apply finds the value to write by comparing a row's
  // caption with this, so two details must not share a label.
  std::string_view label;
};
constexpr std::array<Detail, 12> kDetails = {{
    {"Publisher", "Publisher"},
    {"DisplayVersion", "Version"},
    {kDisplayIcon, kIconLabel},
    {"HelpLink", "Help Link"},
    {"HelpTelephone", "Help Telephone"},
    {"InstallLocation", "Install Location"},
    {"InstallSource", "Install Source"},
    {"URLInfoAbout", "Info URL"},
    {"URLUpdateInfo", "Update URL"},
    {"Readme", "Readme"},
    {"UninstallString", "Uninstall Command"},
    {"QuietUninstallString", "Silent Uninstall Command"},
}};
// Counts from the front of kDetails, indexes 0 (Publisher) to 9 (Readme). A new writable detail
// has to go before UninstallString and raise this number.
constexpr std::size_t kWritableDetails = 10;
// Must equal the label of UninstallString in kDetails, because Uninstall finds its row by this
// caption.
constexpr std::string_view kUninstallLabel = "Uninstall Command";
constexpr std::string_view kNameLabel = "Software Name";
constexpr std::string_view kSizeLabel = "Estimated Size";
constexpr std::string_view kDisplayName = "DisplayName";
constexpr std::string_view kQuietDisplayName = "QuietDisplayName";
constexpr std::string_view kEstimatedSize = "EstimatedSize";
constexpr std::string_view kAppWiz = "\\appwiz.cpl";

std::string UninstallKey() { return std::string(registry::CurrentVersionKey) + "\\Uninstall"; }
std::string EntryKey(const std::string& name) { return UninstallKey() + "\\" + name; }

// The pattern must contain %s: without it find gives npos and std::string::replace throws. Only
// the first %s is replaced and the inserted text is not scanned, so a program name that itself
// contains %s comes out unchanged.
std::string Replace(std::string_view pattern, std::string_view with) {
  std::string out(pattern);
  out.replace(out.find("%s"), 2, with);
  return out;
}

}  // namespace

UninstallerPage::UninstallerPage(PageHost& host) : Page(host, PageIds::Uninstaller) {
  SoftMenuTitle.SetEnabled(false);
  for (ui::Control* option : {&loAll, &loCurrent, &loHidden}) {
    option->SetAutoCheck(true);
    option->OnClick = [this] {
      // Load returns at once while the list holds items, so a changed option has to empty the list
      // before it can be built again.
      ListBox2.SetItemIndex(-1);
      ListBox2.ClearItems();
      Load();
    };
  }
  loAll.SetChecked(true);
  loCurrent.SetChecked(true);
  SoftIcon.SetVisible(false);
  BitBtn18.SetVisible(false);
  BitBtn18.SetHint("Opens the URL in default web browser");
  Ledit18.SetEnabled(false);

  ListBox2.OnChange = [this] { ShowDetails(); };
  ListView2.OnChange = [this] { ListView2SelectItem(); };
  // Each edit goes straight into the selected row, so Uninstall and Apply need no separate step to
  // collect it.
  Ledit18.OnChange = [this] {
    const int row = ListView2.ItemIndex();
    if (row < 0) return;
    auto rows = ListView2.Items();
    // Gives a row that came without a sub-item a place for the text.
    rows[static_cast<std::size_t>(row)].sub_items.resize(1);
    rows[static_cast<std::size_t>(row)].sub_items[0] = Ledit18.Text();
    ListView2.SetItems(std::move(rows));
    UpdateGoButton();
  };
  BitBtn18.OnClick = [this] {
    if (auto* shell = Host().Platform().shell) shell->Launch(platform::LaunchRequest{"open", Ledit18.Text(), ""});
  };
  BitBtn17.OnClick = [this] { Uninstall(); };
  Label22.OnClick = [this] {
    auto& platform = Host().Platform();
    if (!platform.shell || !platform.system) return;
    routines::RunControlPanelApplet(*platform.shell, platform.system->SystemDir() + std::string(kAppWiz));
  };
}

// Works because BuildList adds the current user's entries first. With a count of 3, indexes 0 to 2
// belong to HKEY_CURRENT_USER and 3 onwards to HKEY_LOCAL_MACHINE.
Root UninstallerPage::RootOf(std::size_t entry) const {
  return entry < current_user_count_ ? Root::CurrentUser : Root::LocalMachine;
}

void UninstallerPage::Load() {
  // Showing the page again keeps the list, its selection and the details.
  if (!ListBox2.Items().empty()) return;
  BuildList();
  ListBox2.SetCaption("Installed Softwares: [" + std::to_string(ListBox2.Items().size()) + "]");
  if (!ListBox2.Items().empty()) ListBox2.SetItemIndex(0);
}

void UninstallerPage::BuildList() {
  auto& reg = Host().Registry();
  key_names_.clear();
  views_.clear();
  current_user_count_ = 0;
  std::vector<ui::ListItem> entries;
  struct Pass {
    Root root;
    const ui::Control& option;
  };
  // The current user's pass has to come first, as RootOf tells the roots apart by position alone.
  for (const Pass& pass : {Pass{Root::CurrentUser, loCurrent}, Pass{Root::LocalMachine, loAll}}) {
    // Set at the start of both passes, so the value that stays is the number of entries the first
    // pass added: 0, then 4 if the user has four. It stands before the option check because with
    // loAll off the second pass would otherwise leave it at 0, and RootOf would place the user's
    // entries under the machine.
    current_user_count_ = key_names_.size();
    if (!pass.option.Checked()) continue;
    // The subkeys of the Uninstall key in both views, sorted as one list: the
    // 32-bit view's where it keeps a key of its own (32-bit installers
    // register there on a 64-bit machine).
    std::vector<std::pair<std::string, RegView>> subkeys;
    for (const RegView view : {RegView::Native, RegView::Wow32}) {
      reg.SetRootKey(pass.root, view);
      // Where the two views share one key, reading it again would list its programs twice.
      if (view == RegView::Wow32 && !reg.SeparateWow32Key(UninstallKey())) continue;
      if (!reg.OpenKey(UninstallKey(), false)) continue;
      std::vector<std::string> names;
      reg.GetKeyNames(names);
      reg.CloseKey();
      for (auto& name : names) subkeys.emplace_back(std::move(name), view);
    }
    // Stable, so that of two equal names the native view's entry stays ahead of the 32-bit one.
    std::stable_sort(subkeys.begin(), subkeys.end(),
                     [](const auto& a, const auto& b) { return registry::CompareNames(a.first, b.first) < 0; });
    for (const auto& subkey : subkeys) {
      // Named copies, not a structured binding: the lambda below captures them.
      const std::string& name = subkey.first;
      const auto view = subkey.second;
      reg.SetRootKey(pass.root, view);
      if (!reg.OpenKey(EntryKey(name), false)) continue;
      registry::UsingOpenKey(reg, [&] {
        std::string_view shown_by;
        if (reg.ValueExists(kDisplayName)) {
          shown_by = kDisplayName;
        } else if (loHidden.Checked() && reg.ValueExists(kQuietDisplayName)) {
          shown_by = kQuietDisplayName;
        } else {
          // Leaves only the lambda: this subkey gets no row and the loop goes on with the next.
          return;
        }
        ui::ListItem entry{reg.ReadString(shown_by), {}};
        // The entry's own icon beside its name, where its record names one as text.
        if (const auto icon = reg.ReadValue(kDisplayIcon); icon && (icon->type == registry::ValueType::Sz ||
                                                                    icon->type == registry::ValueType::ExpandSz))
          entry.icon = RowIcon(registry::DecodeRegString(icon->data));
        // The three lists grow together, after the reads for this entry are done, so a read that
        // throws cannot leave them with different lengths.
        entries.push_back(std::move(entry));
        key_names_.push_back(name);
        views_.push_back(view);
      });
    }
  }
  // Comes after the key names and views are complete, since ShowDetails looks up the selected
  // index in them.
  ListBox2.SetItems(std::move(entries));
}

void UninstallerPage::ShowDetails() {
  // Everything about the previous entry is dropped before the selection is checked, so having no
  // selection leaves the details empty.
  shown_.Clear();
  SoftIcon.SetIcon(std::nullopt);
  SoftIcon.SetVisible(false);
  ListView2.SetItemIndex(-1);
  ListView2.ClearItems();
  const int selected = ListBox2.ItemIndex();
  if (selected < 0 || static_cast<std::size_t>(selected) >= key_names_.size()) return;
  const auto entry = static_cast<std::size_t>(selected);
  std::vector<ui::ListItem> rows;
  rows.push_back(ui::ListItem{std::string(kNameLabel), {ListBox2.Items()[entry].caption}});

  auto& reg = Host().Registry();
  // The separator is fetched with the session on the current user's root. The entry's own root and
  // view must be set after it, because OpenKey below depends on them.
  reg.SetRootKey(Root::CurrentUser);
  const std::string separator = registry::UserThousandSeparator(reg);
  reg.SetRootKey(RootOf(entry), views_[entry]);
  // A value that cannot be read ends the details there; the rows so far stay.
  try {
    if (reg.OpenKey(EntryKey(key_names_[entry]), false)) {
      registry::UsingOpenKey(reg, [&] {
        for (const Detail& detail : kDetails) {
          const std::string text = reg.ReadString(detail.value);
          // No text means no row, and Apply goes by rows, so it neither creates nor changes such a
          // value.
          if (text.empty()) continue;
          rows.push_back(ui::ListItem{std::string(detail.label), {text}});
          if (detail.label != kIconLabel) continue;
          const IconLocation icon = ParseIconLocation(text);
          ShowIconPreview(Host(), SoftIcon, icon.path, icon.index);
        }
        if (reg.ValueExists(kEstimatedSize)) {
          const std::int32_t size = reg.ReadInteger(kEstimatedSize);
          // This label is not in kDetails, so Apply passes the row over.
          rows.push_back(ui::ListItem{std::string(kSizeLabel), {routines::FormatGrouped(size, separator) + " KB"}});
        }
      });
    }
  } catch (...) {
    // The error still reaches the caller, and shown_ stays cleared because Take below is not
    // reached.
    ListView2.SetItems(std::move(rows));
    throw;
  }
  ListView2.SetItems(std::move(rows));
  ListView2.SetItemIndex(0);
  shown_.Take(reg, {{RootOf(entry), views_[entry], EntryKey(key_names_[entry])}});
}

void UninstallerPage::ListView2SelectItem() {
  const int row = ListView2.ItemIndex();
  if (row < 0) {
    // Nothing to edit: the editor shows no stale value.
    SoftEditLabel.SetCaption("Item:");
    Ledit18.SetText("");
    Ledit18.SetEnabled(false);
    BitBtn18.SetVisible(false);
    return;
  }
  const ui::ListItem item = ListView2.Items()[static_cast<std::size_t>(row)];
  // The caption is set before the text because a changed text runs UpdateGoButton, which reads the
  // caption.
  SoftEditLabel.SetCaption(item.caption + ":");
  Ledit18.SetText(item.sub_items.empty() ? std::string() : item.sub_items[0]);
  // The name and size rows are display only; Apply writes neither.
  Ledit18.SetEnabled(item.caption != kNameLabel && item.caption != kSizeLabel);
  // The same text as the row before raises no change: the button follows the row here too.
  UpdateGoButton();
}

void UninstallerPage::UpdateGoButton() {
  const std::string& text = Ledit18.Text();
  const std::string& label = SoftEditLabel.Caption();
  BitBtn18.SetVisible(text.find("http://") != std::string::npos || label.find("URL") != std::string::npos ||
                      label.find("Link") != std::string::npos);
}

void UninstallerPage::Uninstall() {
  const int selected = ListBox2.ItemIndex();
  if (selected < 0) return;
  const std::string& name = ListBox2.Items()[static_cast<std::size_t>(selected)].caption;
  auto& dialogs = Host().Dialogs();
  // Looks for the plain uninstall command only; the silent one is shown as a row but not started
  // here.
  for (const auto& row : ListView2.Items()) {
    if (row.caption != kUninstallLabel) continue;
    const std::string command = row.sub_items.empty() ? std::string() : row.sub_items[0];
    if (ui::ShowMessageBox(dialogs, Replace("You are about to uninstall [%s], continue?", name),
                           ui::MessageKind::Warning, ui::MessageButtons::YesNo) != ui::MessageResult::Yes)
      return;
    // The command interpreter runs the command line as recorded (and as edited).
    if (auto* shell = Host().Platform().shell)
      shell->Launch(platform::LaunchRequest{"open", "cmd.exe", "/C \"" + command + "\""});
    return;
  }
  // Reached when no row carries the command, as happens when ShowDetails read no text for
  // UninstallString.
  ui::ShowMessageBox(dialogs, Replace("%s has no uninstall command", name), ui::MessageKind::Information,
                     ui::MessageButtons::Ok);
}

void UninstallerPage::Apply() {
  const int selected = ListBox2.ItemIndex();
  if (selected < 0 || static_cast<std::size_t>(selected) >= key_names_.size()) {
    Host().SetApplyErrorText("You must select a software first!");
    return;
  }
  const auto entry = static_cast<std::size_t>(selected);
  auto& reg = Host().Registry();
  if (!shown_.ConfirmOverwrite(Host())) {
    ShowDetails();  // the list is kept when the page is shown again: its details are read anew
    return;
  }
  // Declared at function level so that it spans all the writes below and ends after them.
  ShownKeys::Rewrite rewrite(shown_, reg);
  // The list is the user's: it is written as it stands.
  registry::IntentScope decided(reg, registry::WriteIntent::Decided);
  reg.SetRootKey(RootOf(entry), views_[entry]);
  if (!reg.OpenKey(EntryKey(key_names_[entry]), true)) return;
  registry::UsingOpenKey(reg, [&] {
    for (const auto& row : ListView2.Items()) {
      // Rows whose caption is not among the writable labels, such as the name, the size and the
      // two commands, match nothing and are skipped. A row whose text was cleared is written as an
      // empty string; the value is not deleted.
      for (std::size_t i = 0; i < kWritableDetails; ++i) {
        if (row.caption == kDetails[i].label)
          reg.WriteString(kDetails[i].value, row.sub_items.empty() ? std::string() : row.sub_items[0]);
      }
    }
  });
}

}  // namespace veltrix::pages
