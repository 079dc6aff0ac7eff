#pragma once
// Edits whose text may hold trade-mark abbreviations: when the focus leaves
// one, "(c)", "(r)" and "(tm)" in any letter case become the signs. The
// edit's own change handler runs as for any change of its text.
#include "ui/control.h"

namespace veltrix::pages {

// Wires the edit's OnExit to LabeledEditExit.
void MakeTrademarkEdit(ui::Control& edit);
void LabeledEditExit(ui::Control& edit);

}  // namespace veltrix::pages
