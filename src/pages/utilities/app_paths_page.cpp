#include "pages/utilities/app_paths_page.h"

#include "platform/platform.h"
#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"
#include "routines/routines.h"
#include "ui/dialogs.h"

namespace veltrix::pages {

namespace {
using registry::Root;

constexpr std::string_view kExe = "exe";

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

const std::string& PathOf(const ui::ListItem& row) {
  static const std::string empty;
  return row.sub_items.empty() ? empty : row.sub_items[0];
}
}  // namespace

AppPathsPage::AppPathsPage(PageHost& host) : Page(host, PageIds::AppPaths) {
  AppDel.SetVisible(false);
  Image19.SetVisible(false);
  ListView4.OnChange = [this] { ListView4Click(); };
  ListView4.OnClick = [this] { ListView4Click(); };
  ListView4.OnEdited = [this](int index, std::string& text) {
    if (index == ListView4.ItemIndex()) Ledit22.SetText(text);
  };
  Ledit22.OnChange = [this] {
    const int i = ListView4.ItemIndex();
    if (i >= 0) ListView4.SetItemCaption(i, Ledit22.Text());
  };
  Ledit22.OnExit = [this] {
    if (!routines::HasExtension(Ledit22.Text(), kExe)) Ledit22.SetText(WithExeExtension(Ledit22.Text()));
  };
  Ledit23.OnChange = [this] {
    const int i = ListView4.ItemIndex();
    if (i >= 0) {
      auto rows = ListView4.Items();
      rows[static_cast<std::size_t>(i)].sub_items = {Ledit23.Text()};
      ListView4.SetItems(std::move(rows));
    }
    ShowIcon();
  };
  BitBtn23.OnClick = [this] {
    const std::string n = std::to_string(ListView4.Items().size() + 1);
    AppendRow("MyApp" + n + ".exe", "< Path " + n + " >");
  };
  BitBtn24.OnClick = [this] {
    const int i = ListView4.ItemIndex();
    if (i >= 0 && ui::ShowMessageBox(Host().Dialogs(), "Are you sure to delete selected item?", ui::MessageKind::Warning,
                                     ui::MessageButtons::YesNo) == ui::MessageResult::Yes) {
      auto rows = ListView4.Items();
      AppDel.AddItem(ui::ListItem{rows[static_cast<std::size_t>(i)].caption, {}});
      rows.erase(rows.begin() + i);
      ListView4.SetItemIndex(-1);
      ListView4.SetItems(std::move(rows));
    }
    ListView4Click();
  };
  ListView4Click();
}

void AppPathsPage::AppendRow(std::string name, std::string path) {
  ListView4.AddItem(ui::ListItem{std::move(name), {std::move(path)}});
  ListView4.SetItemIndex(static_cast<int>(ListView4.Items().size()) - 1);
}

void AppPathsPage::ShowIcon() {
  auto* shell = Host().Platform().shell;
  const std::string file = routines::StripQuotes(Ledit23.Text());
  const bool found = shell && !file.empty() && shell->LoadIcon(file, 0).has_value();
  // ICONREF Image19.SetIcon(found ? std::optional<ui::IconRef>(ui::IconRef{file, 0}) : std::nullopt);
  Image19.SetVisible(found);
}

void AppPathsPage::ListView4Click() {
  const int i = ListView4.ItemIndex();
  const bool selected = i >= 0;
  if (!selected) {
    Ledit22.SetText("");
    Ledit23.SetText("");
  }
  Ledit22.SetEnabled(selected);
  Ledit23.SetEnabled(selected);
  BitBtn24.SetEnabled(selected);
  if (!selected) return;
  const ui::ListItem row = ListView4.Items()[static_cast<std::size_t>(i)];
  Ledit22.SetText(row.caption);
  Ledit23.SetText(PathOf(row));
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
          rows.push_back(ui::ListItem{name, {path}});
        }
      });
    } catch (...) {
      ListView4.SetItems(std::move(rows));
      throw;
    }
  }
  ListView4.SetItems(std::move(rows));
  ListView4Click();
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
    registry::UsingOpenKey(reg, [&] { registry::WriteCommandString(reg, "", PathOf(row)); });
  }
}

void AppPathsPage::Drop(const std::vector<std::string>& paths) {
  auto& platform = Host().Platform();
  for (std::string path : paths) {
    if (routines::HasExtension(path, "lnk") && platform.shell) path = routines::ResolveShortcut(*platform.shell, path);
    if (platform.files && routines::IsDirectory(*platform.files, path)) continue;
    if (!routines::HasExtension(path, kExe)) continue;
    AppendRow(FileNamePart(path), path);
  }
}

}  // namespace veltrix::pages
