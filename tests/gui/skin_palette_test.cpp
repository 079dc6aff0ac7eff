/*
 * Checks how SkinPalette lays the colours of a style sheet's QPalette rules over a base palette.
 * Each test passes sheet text, then reads single group and role pairs back from the result.
 */
#include "gui/skin_palette.h"

#include <gtest/gtest.h>

namespace veltrix::testing {
namespace {

QColor Of(const QPalette& p, QPalette::ColorGroup group, QPalette::ColorRole role) { return p.color(group, role); }

TEST(SkinPalette, TheQPaletteRulesColoursReachThePaletteAndNothingElseDoes) {
  QPalette base;
  // Three nearly black colours mark the base, so a role the sheet left alone can be told from one
  // it set.
  base.setColor(QPalette::Link, QColor("#000001"));
  base.setColor(QPalette::Window, QColor("#000002"));
  base.setColor(QPalette::Text, QColor("#000003"));
  const QPalette p = gui::SkinPalette(
      "/* QPalette { window: #ff0000; } */\n"
      "QLabel { link: #ff0000; }\n"
      "QPalette{link:#112233;text: #445566 ;tooltip-base: nonsense; no-such-role: #ffffff}"
      "QPalette { disabled-text: #778899; }\n"
      "QPalette { link: #abcdef; }",
      base);
  EXPECT_EQ(Of(p, QPalette::Active, QPalette::Link), QColor("#abcdef"));  // the later rule wins
  EXPECT_EQ(Of(p, QPalette::Inactive, QPalette::Link), QColor("#abcdef"));
  EXPECT_EQ(Of(p, QPalette::Active, QPalette::Text), QColor("#445566"));
  EXPECT_EQ(Of(p, QPalette::Disabled, QPalette::Text), QColor("#778899"));
  // Commented out, another rule's declaration, a colour that does not read.
  EXPECT_EQ(Of(p, QPalette::Active, QPalette::Window), QColor("#000002"));
  EXPECT_EQ(Of(p, QPalette::Active, QPalette::ToolTipBase), base.color(QPalette::ToolTipBase));
}

TEST(SkinPalette, ADisabledColourHoldsWhereverTheWholeRoleIsSet) {
  // The disabled colour comes first on purpose: setting a whole role covers the disabled group
  // too, so applying declarations strictly in order would replace #5f687a with #d8dee9.
  const QPalette p = gui::SkinPalette("QPalette { disabled-window-text: #5f687a; window-text: #d8dee9; }", QPalette());
  EXPECT_EQ(p.color(QPalette::Active, QPalette::WindowText), QColor("#d8dee9"));
  EXPECT_EQ(p.color(QPalette::Disabled, QPalette::WindowText), QColor("#5f687a"));
}

}  // namespace
}  // namespace veltrix::testing
