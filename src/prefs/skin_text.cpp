/*
 * Walks the text once with an index that jumps over comments and quoted strings, so that only the
 * braces outside them count. The first problem found ends the walk, which means the order of the
 * checks decides the reason the caller gets.
 */
#include "prefs/skin_text.h"

#include "base/utf_codec.h"

namespace veltrix::prefs {

std::string CheckSkinText(std::string_view text) {
  if (text.size() > MaxSkinBytes) return "it is larger than a style sheet can reasonably be";
  if (text.find('\0') != std::string_view::npos || !base::IsStrictUtf8(text)) return "it holds binary data, not a style sheet";
  // The rule structure: comments and strings skipped, braces balanced, and at
  // least one block.
  int depth = 0;
  int blocks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
      const std::size_t end = text.find("*/", i + 2);
      if (end == std::string_view::npos) return "a comment is never closed";
      // `end` is at the '*', so this lands on the '/' and the loop's ++i moves past it.
      i = end + 1;
    } else if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      while (j < text.size() && text[j] != c && text[j] != '\n') j += text[j] == '\\' ? 2 : 1;
      // An escape advances j by two and can carry it past the end, so the size test must come
      // before text[j].
      if (j >= text.size() || text[j] != c) return "a quoted text is never closed";
      i = j;
    } else if (c == '{') {
      ++depth;
    } else if (c == '}') {
      if (--depth < 0) return "a closing brace has no opening one";
      // Only a return to depth zero counts, so "a{b{}}" is one block.
      if (depth == 0) ++blocks;
    }
  }
  if (depth > 0) return "a brace is never closed";
  if (blocks == 0) return "it holds no style rules";
  return {};
}

}  // namespace veltrix::prefs
