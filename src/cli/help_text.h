#pragma once
// What `veltrix-cli --help` and `--version` print. The statements and pages
// come from their tables, so the help lists exactly what a script can use.
#include <string>

namespace veltrix::cli {

std::string HelpText();
std::string VersionText();

}  // namespace veltrix::cli
