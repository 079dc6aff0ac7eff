#include "prefs/skin_text.h"

#include <cstdint>

namespace veltrix::prefs {
namespace {

bool IsUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<std::uint8_t>(text[i]);
    std::size_t extra = 0;
    if (c < 0x80) extra = 0;
    else if (c >= 0xC2 && c <= 0xDF) extra = 1;
    else if (c >= 0xE0 && c <= 0xEF) extra = 2;
    else if (c >= 0xF0 && c <= 0xF4) extra = 3;
    else return false;
    if (i + extra >= text.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<std::uint8_t>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::string CheckSkinText(std::string_view text) {
  if (text.size() > MaxSkinBytes) return "it is larger than a style sheet can reasonably be";
  if (text.find('\0') != std::string_view::npos || !IsUtf8(text)) return "it holds binary data, not a style sheet";
  // The rule structure: comments and strings skipped, braces balanced, and at
  // least one block.
  int depth = 0;
  int blocks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) return "a comment is never closed";
      i = end + 1;
    } else if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      if (j >= text.size() || text[j] != c) return "a quoted text is never closed";
      i = j;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth < 0) return "a closing brace has no opening one";
      if (depth == 0) ++blocks;
    }
  }
  if (depth > 0) return "a brace is never closed";
  if (blocks == 0) return "it holds no style rules";
  return {};
}

}  // namespace veltrix::prefs
