#pragma once
// A folder edit: Enter opens the folder dialog at the edit's text, and the
// chosen folder replaces the text.
#include "pages/page.h"
#include "ui/control.h"

namespace veltrix::pages::diskclean {

void MakeFolderEdit(PageHost& host, ui::Control& edit);

}  // namespace veltrix::pages::diskclean
