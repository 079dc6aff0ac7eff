#pragma once
// The colours a look gives the window's palette. A style sheet cannot reach
// some of them (the links of rich-text labels, the lines and frames the style
// draws itself), so a look names them in a rule of its own that Qt's style
// sheet engine passes over:
//   QPalette { window: #1b1f27; link: #88c0d0; disabled-text: #5f687a; }
// A role without a prefix sets every colour group; "disabled-" then sets the
// disabled group alone. Unknown roles and colours that do not read are
// ignored; later rules win over earlier ones.
#include <QPalette>
#include <QString>

namespace veltrix::gui {

QPalette SkinPalette(const QString& sheet, const QPalette& base);

}  // namespace veltrix::gui
