#pragma once
// The .ui form of each page, by page caption (a Disk Cleanup sub-page by its
// tab sheet's name); pages without one are shown empty under their title.
#include <string_view>

class QWidget;

namespace veltrix::gui {

// A new widget holding the page's form, or nullptr when the page has none.
QWidget* CreatePageForm(std::string_view caption, QWidget* parent);
bool HasPageForm(std::string_view caption);

}  // namespace veltrix::gui
