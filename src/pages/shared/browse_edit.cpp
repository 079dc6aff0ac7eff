#include "pages/shared/browse_edit.h"

#include "ui/dialogs.h"

namespace veltrix::pages {

void MakeBrowseEdit(PageHost& host, ui::Control& edit, BrowseKind kind, std::string filter) {
  edit.SetBrowse(kind == BrowseKind::File ? ui::BrowseMode::File : ui::BrowseMode::Folder, std::move(filter));
  // EditKeyDown: Enter does what the browse button does; every other key is
  // the edit's own, and Enter itself is not swallowed.
  edit.OnKeyDown = [&host, &edit](const std::string& key) {
    if (key == "Enter") BrowseFor(host, edit);
  };
}

std::optional<std::string> BrowseFor(PageHost& host, ui::Control& edit) {
  std::optional<std::string> chosen;
  if (edit.Browse() == ui::BrowseMode::Folder) {
    chosen = host.Dialogs().SelectFolder({kSelectFolderTitle, {}, edit.Text()});
  } else if (edit.Browse() == ui::BrowseMode::File) {
    chosen = host.Dialogs().OpenFile({kOpenFileTitle, edit.BrowseFilter(), edit.Text()});
  }
  if (chosen) edit.SetText(*chosen);
  return chosen;
}

}  // namespace veltrix::pages
