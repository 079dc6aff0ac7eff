/*
 * Rewrites an edit's text on exit; the handler holds the edit by reference, not a copy.
 */
#include "pages/shared/trademark_edit.h"

#include "routines/routines.h"

namespace veltrix::pages {

void MakeTrademarkEdit(ui::Control& edit) {
  edit.OnExit = [&edit] { LabeledEditExit(edit); };
}

void LabeledEditExit(ui::Control& edit) { edit.SetText(routines::ReplaceTrademarkSigns(edit.Text())); }

}  // namespace veltrix::pages
