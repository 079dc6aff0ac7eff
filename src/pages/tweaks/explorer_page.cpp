#include "pages/tweaks/explorer_page.h"

#include <string>
#include <string_view>
#include <vector>

#include "pages/shared/browse_edit.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_session.h"
#include "platform/registry/registry_text.h"

namespace veltrix::pages {

namespace {
using registry::Root;

// HKEY_CLASSES_ROOT: one subkey per command for all files, its command line
// in the default value of its "Command" key; and the folder command.
constexpr std::string_view kShellKey = registry::KeyPaths[1];
constexpr std::string_view kFolderCommandKey = registry::KeyPaths[14];
constexpr std::string_view kCommandKey = "\\Command";
constexpr std::string_view kFolderCommand = "cmd.exe /k cd \"%1\"";
constexpr std::string_view kDefaultValue = "";
// Shown for a subkey without a command key; never stored as a command.
constexpr std::string_view kNoCommand = "N/A";
constexpr const char* kCommandFilter = "All files|*.*";

const std::vector<NumberedColumn> kNewRow = {{"< item ", " >"}, {"< Command ", " >"}};

std::string ItemKey(std::string_view caption) { return std::string(kShellKey) + "\\" + std::string(caption); }
}  // namespace

ExplorerPage::ExplorerPage(PageHost& host)
    : Page(host, PageIds::Explorer), editors_(host, ListView1, {{&ledit7, 0}, {&Ledit8, 1}}, &BitBtn4) {
  ledit7.SetEnabled(false);
  BitBtn4.SetEnabled(false);
  MakeBrowseEdit(host, Ledit8, BrowseKind::File, kCommandFilter);
  BitBtn3.OnClick = [this] { editors_.AddRow(NumberedRow(kNewRow, static_cast<int>(ListView1.Items().size()) + 1)); };
  BitBtn4.OnClick = [this] { editors_.DeleteSelected(); };
}

void ExplorerPage::Load() {
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::ClassesRoot);
  CheckBox20.SetChecked(reg.KeyExists(kFolderCommandKey));
  ListView1.ClearItems();
  if (reg.OpenKey(kShellKey, true)) {
    try {
      if (reg.HasSubKeys()) {
        std::vector<std::string> names;
        reg.GetKeyNames(names);
        for (const std::string& name : names) {
          if (!reg.OpenKey(ItemKey(name), false)) continue;
          std::string command(kNoCommand);
          if (reg.OpenKey(ItemKey(name) + std::string(kCommandKey), false)) command = reg.ReadString(kDefaultValue);
          ListView1.AddItem({name, {command}});
        }
      }
    } catch (...) {
      reg.CloseKey();  // the rows read so far stay
      throw;
    }
    reg.CloseKey();
  }
  editors_.ShowSelection();
  shown_.Take(reg, {{Root::ClassesRoot, registry::RegView::Native, std::string(kShellKey)},
                    {Root::ClassesRoot, registry::RegView::Native, std::string(kFolderCommandKey)}});
}

std::string ExplorerPage::BadCaption() const {
  const auto& rows = ListView1.Items();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string row = std::to_string(i + 1);
    if (rows[i].caption.empty()) return "Row " + row + " has no caption. Nothing was applied.";
    if (rows[i].caption.find('\\') != std::string::npos)
      return "The caption \"" + rows[i].caption + "\" of row " + row + " contains a backslash. Nothing was applied.";
  }
  return {};
}

void ExplorerPage::Apply() {
  // A caption names a key: an empty one or one with a backslash would name
  // another key, so such a row stops the Apply before anything is written.
  if (std::string bad = BadCaption(); !bad.empty()) {
    Host().SetApplyErrorText(std::move(bad));
    return;
  }
  auto& reg = Host().Registry();
  if (!shown_.ConfirmOverwrite(Host())) return;
  ShownKeys::Rewrite rewrite(shown_, reg);
  // The list is the user's: it is written as it stands.
  registry::IntentScope decided(reg, registry::WriteIntent::Decided);
  reg.SetRootKey(Root::ClassesRoot);
  if (CheckBox20.Checked()) {
    if (reg.OpenKey(std::string(kFolderCommandKey) + std::string(kCommandKey), true)) {
      reg.WriteString(kDefaultValue, kFolderCommand);
      reg.CloseKey();
    }
  } else {
    reg.DeleteKey(kFolderCommandKey);
  }

  const auto& rows = ListView1.Items();
  if (reg.OpenKey(kShellKey, true)) {
    std::vector<std::string> names;
    reg.GetKeyNames(names);
    reg.CloseKey();
    for (const std::string& name : names) {
      bool listed = false;
      for (const auto& row : rows) listed = listed || registry::SameName(row.caption, name);
      if (!listed) reg.DeleteKey(ItemKey(name));
    }
  }
  for (const auto& row : rows) {
    if (!reg.OpenKey(ItemKey(row.caption), true)) continue;
    const std::string command = row.sub_items.empty() ? std::string() : row.sub_items[0];
    // A row still showing the placeholder keeps its key as it was.
    if (command != kNoCommand && reg.OpenKey(ItemKey(row.caption) + std::string(kCommandKey), true))
      reg.WriteString(kDefaultValue, command);
    reg.CloseKey();
  }
}

void ExplorerPage::Defaults() {
  CheckBox20.SetChecked(false);
  ListView1.ClearItems();
}

}  // namespace veltrix::pages
