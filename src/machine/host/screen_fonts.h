#pragma once
// The names of the fonts installed for the screen, from fontconfig.
#include <string>
#include <vector>

namespace veltrix::machine {

// Family names, each once, sorted without regard to case (as the screen's
// font list is kept).
std::vector<std::string> ScreenFontNames();

}  // namespace veltrix::machine
