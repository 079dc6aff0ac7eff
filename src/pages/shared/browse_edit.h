#pragma once
// Browse edits: a text field whose browse button (and the Enter key) opens the
// open-file dialog with the edit's own filter and its text as the initial file
// name, or the folder dialog with its text as the initial folder. On OK the
// chosen path becomes the edit's text, running its change handler; a
// cancelled dialog changes nothing.
#include <optional>
#include <string>

#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages {

enum class BrowseKind { File, Folder };

// Titles of the form's two dialogs, shared by every page.
inline constexpr const char* kOpenFileTitle = "Open file";
inline constexpr const char* kSelectFolderTitle = "Select folder";

// Makes `edit` a browse edit: the kind and filter become data on the control
// (a view shows a browse button for them), and its OnKeyDown is EditKeyDown.
void MakeBrowseEdit(PageHost& host, ui::Control& edit, BrowseKind kind, std::string filter = {});

// What the browse button does: runs the edit's dialog and, on OK, puts the
// chosen path into the edit. Returns the chosen path.
std::optional<std::string> BrowseFor(PageHost& host, ui::Control& edit);

}  // namespace veltrix::pages
