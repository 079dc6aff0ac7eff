// "Re&move" on Disk Cleanup's General sub-page: the checked rows' files go to
// the Recycle Bin, are deleted, or are moved to the chosen folder.
#include "pages/diskclean/general_page.h"
#include "pages/diskclean/result_row.h"
#include "routines/routines.h"
#include "ui/dialogs.h"

namespace veltrix::pages {

using namespace diskclean;

namespace {
constexpr std::string_view kRemoveQuestion = "Are you sure to delete all selected files?";
constexpr std::string_view kCreateFolderQuestion =
    "Selected folder in Advanced tab does not exist. Do you want to create it?\r"
    "Click 'Yes' button if you want create the folder,\r"
    "Click 'No' button to send deleted files to Recycle Bin.";
constexpr std::string_view kCannotCreate = "Can't create dir. Deleted files will go to Recycle Bin.";
constexpr std::string_view kFailedCount = " file(s) have not been deleted because of some errors.";
}  // namespace

void DiskCleanGeneralPage::RemoveChecked() {
  auto& dialogs = Host().Dialogs();
  platform::Files* files = Host().Platform().files;
  int failed = 0;
  if (ui::ShowMessageBox(dialogs, std::string(kRemoveQuestion), ui::MessageKind::Warning,
                         ui::MessageButtons::YesNo) != ui::MessageResult::Yes)
    return;
  if (!files) return;

  if (advanced_.Mode() == RemovalMode::Move && !routines::IsExistingDirectory(*files, advanced_.DEdit2.Text())) {
    if (ui::ShowMessageBox(dialogs, std::string(kCreateFolderQuestion), ui::MessageKind::Information,
                           ui::MessageButtons::YesNo) == ui::MessageResult::Yes) {
      const std::string& folder = advanced_.DEdit2.Text();
      bool created = false;
      try {
        created = !folder.empty() && files->CreateDirectory(folder) && routines::IsExistingDirectory(*files, folder);
      } catch (const platform::PlatformError&) {
        created = false;  // a path that names no drive
      }
      if (!created) {
        ui::ShowMessageBox(dialogs, std::string(kCannotCreate), ui::MessageKind::Error, ui::MessageButtons::Ok);
        advanced_.SelectMode(advanced_.DRButton2);
      }
    } else {
      advanced_.SelectMode(advanced_.DRButton2);
    }
  }

  // Last row first; rows a running scan appends meanwhile lie beyond the
  // count and are left alone. The removed rows leave the list in one step.
  const RemovalMode mode = advanced_.Mode();
  const int count = static_cast<int>(DListView1.Items().size());
  std::vector<int> removed;
  for (int i = count - 1; i >= 0; --i) {
    const ui::ListItem& row = DListView1.Items()[static_cast<std::size_t>(i)];
    if (!row.checked) continue;
    const std::string path = FullPath(row);
    if (RemoveFoundFile(path, mode)) {
      removed.push_back(i);
    } else {
      ++failed;
    }
  }
  DListView1.RemoveItems(std::move(removed));
  if (failed > 0)
    ui::ShowMessageBox(dialogs, std::to_string(failed) + std::string(kFailedCount), ui::MessageKind::Error,
                       ui::MessageButtons::Ok);
}

bool DiskCleanGeneralPage::RemoveFoundFile(const std::string& path, RemovalMode mode) {
  platform::Files& files = *Host().Platform().files;
  platform::Shell* shell = Host().Platform().shell;
  try {
    // Only the file the scan found: one that has since become a folder or a
    // link (which could lead anywhere) is left where it is.
    const auto own = files.OwnAttributes(path);
    if (!own || (*own & (platform::Attr::Directory | platform::Attr::ReparsePoint))) return false;
    if (*own & platform::Attr::ReadOnly) files.SetAttributes(path, *own & ~platform::Attr::ReadOnly);
    switch (mode) {
      case RemovalMode::Recycle: return shell && routines::RecycleFile(files, *shell, path);
      case RemovalMode::Move: return shell && routines::MoveFileTo(*shell, path, advanced_.DEdit2.Text());
      case RemovalMode::Delete: return files.DeleteFile(path);
    }
  } catch (const platform::PlatformError&) {
    // A path the machine cannot place counts as a file not removed.
  }
  return false;
}

}  // namespace veltrix::pages
