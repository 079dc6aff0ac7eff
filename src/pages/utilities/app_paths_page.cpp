#include "pages/utilities/app_paths_page.h"

#include "pages/shared/browse_edit.h"
#include "pages/shared/dropped_path.h"
#include "pages/shared/icon_preview.h"
#include "platform/platform.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "routines/routines.h"

namespace veltrix::pages {

namespace {
using registry::Root;

constexpr std::string_view kExe = "exe";
constexpr std::string_view kFileFilter = "EXE files (*.exe)|*.exe|All files|*.*";

std::string AppPathsKey() { return std::string(registry::KeyPaths[11]) + "\\App Paths"; }

// A name that can stand for one subkey of the App Paths key: another key
// (a path) or the App Paths key itself (empty) is never written or deleted.
bool IsEntryName(std::string_view name) { return !name.empty() && name.find('\\') == std::string_view::npos; }

// The name with its extension, if any, replaced by ".exe".
std::string WithExeExtension(const std::string& name) {
  const auto dot = name.rfind('.');
  const auto slash = name.rfind('\\');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? name.substr(0, dot) : name) + "." + std::string(kExe);
}

std::string FileNamePart(const std::string& path) {
  const auto slash = path.find_last_of("\\/:");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A row shows the program's own icon beside its name.
ui::ListItem Row(std::string name, const std::string& path) {
  ui::ListItem row{std::move(name), {path}};
  if (std::string file = routines::StripQuotes(path); !file.empty()) row.icon = ui::IconRef{std::move(file), 0};
  return row;
}
}  // namespace

AppPathsPage::AppPathsPage(PageHost& host) : Page(host, PageIds::AppPaths) {
  AppDel.SetVisible(false);
  Image19.SetVisible(false);
  MakeBrowseEdit(host, Ledit23, BrowseKind::File, std::string(kFileFilter));
  Ledit22.OnExit = [this] {
    if (!routines::HasExtension(Ledit22.Text(), kExe)) Ledit22.SetText(WithExeExtension(Ledit22.Text()));
  };
  // The icon follows the path field, with or without a row selected.
  Ledit23.OnChange = [this, to_row = Ledit23.OnChange] {
    to_row();
    if (const int i = ListView4.ItemIndex(); i >= 0) {
      auto rows = ListView4.Items();
      auto& row = rows[static_cast<std::size_t>(i)];
      row.icon = Row(row.caption, Ledit23.Text()).icon;
      ListView4.SetItems(std::move(rows));
    }
    ShowIcon();
  };
  BitBtn23.OnClick = [this] {
    ui::ListItem row = NumberedRow({{"MyApp", ".exe"}, {"< Path ", " >"}}, static_cast<int>(ListView4.Items().size()) + 1);
    editors_.AddRow(Row(row.caption, row.sub_items[0]));
  };
  BitBtn24.OnClick = [this] {
    if (auto removed = editors_.DeleteSelected("Are you sure to delete selected item?"))
      AppDel.AddItem(ui::ListItem{removed->caption, {}});
  };
  editors_.ShowSelection();
}

void AppPathsPage::ShowIcon() {
  ShowIconPreview(Host(), Image19, routines::StripQuotes(Ledit23.Text()), 0);
}

void AppPathsPage::Load() {
  ListView4.SetItemIndex(-1);
  ListView4.ClearItems();
  AppDel.ClearItems();
  auto& reg = Host().Registry();
  reg.SetRootKey(Root::LocalMachine);
  std::vector<ui::ListItem> rows;
  if (reg.OpenKey(AppPathsKey(), false)) {
    std::vector<std::string> names;
    reg.GetKeyNames(names);
    // A default value that is not text ends the loading there; the rows so far stay.
    try {
      registry::UsingOpenKey(reg, [&] {
        for (const auto& name : names) {
          if (!routines::HasExtension(name, kExe)) continue;
          std::string path;
          if (reg.OpenKey(AppPathsKey() + "\\" + name, false)) {
            path = reg.ReadString("");
            if (path.empty()) continue;  // an entry without a path is left alone
          }
          rows.push_back(Row(name, path));
        }
      });
    } catch (...) {
      ListView4.SetItems(std::move(rows));
      throw;
    }
  }
  ListView4.SetItems(std::move(rows));
  editors_.ShowSelection();
}

void AppPathsPage::Apply() {
  for (const auto& row : ListView4.Items()) {
    if (!IsEntryName(row.caption)) {
      Host().SetApplyErrorText("Invalid App name \"" + row.caption +
                               "\": an App name is a file name such as tool.exe, not empty and without a "
                               "backslash. Nothing was written.");
      return;
    }
  }
  auto& reg = Host().Registry();
  // The list is the user's: it is written as it stands.
  registry::IntentScope decided(reg, registry::WriteIntent::Decided);
  reg.SetRootKey(Root::LocalMachine);
  if (!reg.OpenKey(AppPathsKey(), true)) return;
  registry::UsingOpenKey(reg, [&] {
    for (const auto& name : AppDel.ItemCaptions()) {
      if (IsEntryName(name)) reg.DeleteKey(name);
    }
  });
  AppDel.ClearItems();
  for (const auto& row : ListView4.Items()) {
    if (!reg.OpenKey(AppPathsKey() + "\\" + row.caption, true)) continue;
    registry::UsingOpenKey(reg, [&] { registry::WriteCommandString(reg, "", RowColumn(row, 1)); });
  }
}

void AppPathsPage::Drop(const std::vector<std::string>& paths) {
  for (const std::string& dropped : paths) {
    const std::string path = ResolveDroppedPath(Host(), dropped);
    if (IsDroppedFolder(Host(), path) || !routines::HasExtension(path, kExe)) continue;
    editors_.AddRow(Row(FileNamePart(path), path));
  }
}

}  // namespace veltrix::pages
