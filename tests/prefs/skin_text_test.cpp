/*
 * Checks which texts CheckSkinText accepts as a style sheet and the exact reason it gives for the
 * others. An empty reason means the text passed.
 */
#include "prefs/skin_text.h"

#include <gtest/gtest.h>

namespace veltrix::prefs {
namespace {

TEST(SkinText, StyleSheetsPassAndAnythingElseSaysWhy) {
  // Braces inside comments and quotes must not count, as the second case shows. "QWidget {}" is 10
  // characters, so the explicit length of 11 keeps the NUL that a plain literal would lose.
  const std::pair<std::string, std::string> cases[] = {
      {"QWidget { color: #123; }", ""},
      {"/* a { */ QLabel[role=\"title\"] { font: bold; } QMenu::item:selected { background: 'x}' }", ""},
      {"", "it holds no style rules"},
      {"/* only a comment */", "it holds no style rules"},
      {std::string("QWidget {}\0", 11), "it holds binary data, not a style sheet"},
      {"QWidget { color: \xff; }", "it holds binary data, not a style sheet"},
      {"QWidget { color: red; ", "a brace is never closed"},
      {"QWidget { } }", "a closing brace has no opening one"},
      {"QWidget { /* note }", "a comment is never closed"},
      {"QLabel { font-family: \"Sans }", "a quoted text is never closed"},
      {std::string(MaxSkinBytes + 1, ' '), "it is larger than a style sheet can reasonably be"},
  };
  for (const auto& [text, problem] : cases) EXPECT_EQ(CheckSkinText(text), problem) << text.substr(0, 40);
}

}  // namespace
}  // namespace veltrix::prefs
