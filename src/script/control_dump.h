#pragma once
// A control's state as one JSON object: what the scripted driver's "dump"
// prints. Only the parts of the state that its kind uses are included.
#include <string>

#include "ui/control.h"

namespace veltrix::app {

std::string ControlStateJson(const ui::Control& control);

}  // namespace veltrix::app
