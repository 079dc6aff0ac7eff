/*
 * Gives an edit an Enter-key handler that holds references to host and edit, so both must outlive
 * that handler.
 */
#include "pages/diskclean/folder_edit.h"

#include "ui/dialogs.h"

namespace veltrix::pages::diskclean {

void MakeFolderEdit(PageHost& host, ui::Control& edit) {
  edit.OnKeyDown = [&host, &edit](const std::string& key) {
    if (key != "Enter") return;
    if (auto folder = host.Dialogs().SelectFolder(ui::FileDialogRequest{"", "", edit.Text()}))
      edit.SetText(*folder);
  };
}

}  // namespace veltrix::pages::diskclean
