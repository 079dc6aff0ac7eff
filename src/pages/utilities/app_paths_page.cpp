#include "pages/utilities/app_paths_page.h"

#include "pages/shared/browse_edit.h"
#include "pages/shared/dropped_path.h"
#include "pages/shared/icon_preview.h"
#include "pages/shared/view_mark.h"
#include "platform/platform.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "routines/routines.h"

namespace veltrix::pages {

namespace {
using registry::RegView;
using registry::Root;

constexpr std::string_view kExe = "exe";
constexpr std::string_view kFileFilter = "EXE files (*.exe)|*.exe|All files|*.*";

std::string AppPathsKey() { return std::string(registry::CurrentVersionKey) + "\\App Paths"; }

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

// A row or a deleted name of the 32-bit view carries this note; the row
// shows Wow32Mark after its name.
constexpr std::string_view kWow32Note = "32-bit view";

RegView ViewOf(const ui::ListItem& item) { return item.data == kWow32Note ? RegView::Wow32 : RegView::Native; }

std::string MarkOf(const ui::ListItem& row) {
  return ViewOf(row) == RegView::Wow32 ? " " + std::string(Wow32Mark) : std::string();
}

// The App name a row stands for: its caption without the mark.
std::string AppName(const ui::ListItem& row) {
  const std::string mark = MarkOf(row);
  if (mark.empty() || !row.caption.ends_with(mark)) return row.caption;
  return row.caption.substr(0, row.caption.size() - mark.size());
}

// A row shows the program's own icon beside its name.
ui::ListItem Row(std::string name, const std::string& path, RegView view = RegView::Native) {
  ui::ListItem row{std::move(name), {path}};
  if (view == RegView::Wow32) {
    row.data = kWow32Note;
    row.caption += MarkOf(row);
  }
  if (std::string file = routines::StripQuotes(path); !file.empty()) row.icon = ui::IconRef{std::move(file), 0};
  return row;
}
}  // namespace

AppPathsPage::AppPathsPage(PageHost& host)
    : Page(host, PageIds::AppPaths), editors_(Host(), ListView4, {{&Ledit22, 0, MarkOf}, {&Ledit23, 1}}, &BitBtn24) {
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
    if (auto removed = editors_.DeleteSelected("Are you sure to delete selected item?")) {
      ui::ListItem name{AppName(*removed), {}};
      name.data = removed->data;
      AppDel.AddItem(std::move(name));
    }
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
  shown_.Clear();
  auto& reg = Host().Registry();
  std::vector<ui::ListItem> rows;
  std::vector<ShownKey> keys;
  // The native view's entries, then those the 32-bit view keeps in an App
  // Paths key of its own. A default value that is not text ends the loading
  // there; the rows so far stay.
  try {
    for (const RegView view : {RegView::Native, RegView::Wow32}) {
      reg.SetRootKey(Root::LocalMachine, view);
      if (view == RegView::Wow32 && !reg.SeparateWow32Key(AppPathsKey())) continue;
      keys.push_back({Root::LocalMachine, view, AppPathsKey()});
      if (!reg.OpenKey(AppPathsKey(), false)) continue;
      std::vector<std::string> names;
      reg.GetKeyNames(names);
      registry::UsingOpenKey(reg, [&] {
        for (const auto& name : names) {
          if (!routines::HasExtension(name, kExe)) continue;
          std::string path;
          if (reg.OpenKey(AppPathsKey() + "\\" + name, false)) {
            path = reg.ReadString("");
            if (path.empty()) continue;  // an entry without a path is left alone
          }
          rows.push_back(Row(name, path, view));
        }
      });
    }
  } catch (...) {
    ListView4.SetItems(std::move(rows));
    throw;
  }
  ListView4.SetItems(std::move(rows));
  editors_.ShowSelection();
  shown_.Take(reg, std::move(keys));
}

void AppPathsPage::Apply() {
  for (const auto& row : ListView4.Items()) {
    if (!IsEntryName(AppName(row))) {
      Host().SetApplyErrorText("Invalid App name \"" + AppName(row) +
                               "\": an App name is a file name such as tool.exe, not empty and without a "
                               "backslash. Nothing was written.");
      return;
    }
  }
  auto& reg = Host().Registry();
  if (!shown_.ConfirmOverwrite(Host())) return;
  ShownKeys::Rewrite rewrite(shown_, reg);
  // The list is the user's: it is written as it stands.
  registry::IntentScope decided(reg, registry::WriteIntent::Decided);
  // Each deleted name goes from the view its row was in.
  auto delete_names = [&](RegView view) {
    registry::UsingOpenKey(reg, [&] {
      for (const auto& name : AppDel.Items()) {
        if (ViewOf(name) == view && IsEntryName(name.caption)) reg.DeleteKey(name.caption);
      }
    });
  };
  reg.SetRootKey(Root::LocalMachine);
  if (!reg.OpenKey(AppPathsKey(), true)) return;
  delete_names(RegView::Native);
  reg.SetRootKey(Root::LocalMachine, RegView::Wow32);
  if (reg.OpenKey(AppPathsKey(), false)) delete_names(RegView::Wow32);
  AppDel.ClearItems();
  for (const auto& row : ListView4.Items()) {
    reg.SetRootKey(Root::LocalMachine, ViewOf(row));
    if (!reg.OpenKey(AppPathsKey() + "\\" + AppName(row), true)) continue;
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
