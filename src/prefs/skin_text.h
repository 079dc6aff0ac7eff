#pragma once
// What makes a file a readable skin: a style sheet in UTF-8 text, of a sane
// size, with at least one rule and its comments, strings and braces closed.
#include <string>
#include <string_view>

namespace veltrix::prefs {

inline constexpr std::size_t MaxSkinBytes = 1 << 20;

// Empty when `text` is a readable skin; otherwise why it is not, as a phrase
// for the message ("it holds binary data").
std::string CheckSkinText(std::string_view text);

}  // namespace veltrix::prefs
