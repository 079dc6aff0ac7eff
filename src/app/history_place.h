#pragma once
// Where a machine keeps its change history: in its application-data folder
// for Veltrix, beside "Veltrix.ini", so it travels with the machine.
#include <string>

#include "platform/platform.h"

namespace veltrix::app {

// The history file's Windows path; "" when the machine has no such folder.
// `create` makes the folder when it is missing.
std::string HistoryFilePath(platform::Shell* shell, bool create);

}  // namespace veltrix::app
