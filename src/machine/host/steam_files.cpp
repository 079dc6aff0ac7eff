/*
 * Reads Steam's nested quoted strings with one scanner, which hands each key and value, with its
 * block depth, to a callback. Both parsers run on that scanner and differ in which pairs they
 * keep. Malformed text raises no error: stray characters are skipped, and an unclosed string ends
 * with the text.
 */
#include "machine/host/steam_files.h"

#include <cctype>
#include <functional>

namespace veltrix::machine {
namespace {

// Walks the file's pairs: `pair(depth, key, value)` for each "key" "value",
// where depth counts the blocks around it.
void ForEachPair(std::string_view text, const std::function<void(int, const std::string&, const std::string&)>& pair) {
  int depth = 0;
  std::string key;
  bool have_key = false;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '{') {
      ++depth;
      // The string before a brace named the block, so it must not wait for a value.
      have_key = false;
      ++i;
    } else if (c == '}') {
      if (depth > 0) --depth;
      have_key = false;
      ++i;
    } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else if (c == '"') {
      std::string token;
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < text.size()) ++i;  // \\ and \" stand for the character itself
        token += text[i];
      }
      ++i;
      if (have_key) {
        pair(depth, key, token);
        have_key = false;
      } else {
        key = std::move(token);
        have_key = true;
      }
    } else {
      ++i;
    }
  }
}

bool AllDigits(const std::string& s) {
  if (s.empty()) return false;
  for (const char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

std::vector<std::filesystem::path> ParseLibraryFolders(std::string_view vdf) {
  std::vector<std::filesystem::path> out;
  ForEachPair(vdf, [&](int depth, const std::string& key, const std::string& value) {
    // The older form sits directly in the outer block: "libraryfolders" { "1" "/mnt/games" } gives
    // depth 1. The leading slash keeps out numbered entries whose value is no path.
    const bool listed = key == "path" || (depth == 1 && AllDigits(key) && value.starts_with('/'));
    if (listed && !value.empty()) out.emplace_back(value);
  });
  return out;
}

std::string ParseAppManifestName(std::string_view acf) {
  std::string name;
  ForEachPair(acf, [&](int depth, const std::string& key, const std::string& value) {
    // Depth 1 is the manifest's outer block; a "name" nested deeper is ignored, and the first
    // non-empty one wins.
    if (depth == 1 && key == "name" && name.empty()) name = value;
  });
  return name;
}

}  // namespace veltrix::machine
