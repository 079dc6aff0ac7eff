/*
 * Sorts each mask by shape once, so that a plain one such as "*.tmp" costs a single string
 * comparison per name and only the rest go through Glob. Just the mask is lowered here, so names
 * must arrive lowered. SplitSearchList cuts a typed list into its single entries.
 */
#include "pages/diskclean/file_mask.h"

#include "base/utf_codec.h"

namespace veltrix::pages::diskclean {

namespace {

bool HasWildcards(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

}  // namespace

FileMask::FileMask(std::string_view mask) : mask_(LowerAscii(mask)) {
  dotless_too_ = mask_.size() >= 2 && mask_.ends_with(".*");
  const std::string_view m = mask_;
  // "*.tmp" becomes Suffix ".tmp" and "setup*" becomes Prefix "setup". "*" alone, "*.*" and "a*b"
  // fit no branch and stay General. An empty mask is Exact and matches only an empty name.
  if (!HasWildcards(m)) {
    shape_ = Shape::Exact;
    literal_ = mask_;
  } else if (m.size() > 1 && m.front() == '*' && !HasWildcards(m.substr(1))) {
    shape_ = Shape::Suffix;
    literal_ = m.substr(1);
  } else if (m.size() > 1 && m.back() == '*' && !HasWildcards(m.substr(0, m.size() - 1))) {
    shape_ = Shape::Prefix;
    literal_ = m.substr(0, m.size() - 1);
  }
}

bool FileMask::Matches(std::string_view name) const {
  bool matched = false;
  switch (shape_) {
    case Shape::Exact: matched = name == literal_; break;
    case Shape::Suffix: matched = name.ends_with(literal_); break;
    case Shape::Prefix: matched = name.starts_with(literal_); break;
    case Shape::General: matched = Glob(mask_, name); break;
  }
  if (matched || !dotless_too_ || name.find('.') != std::string_view::npos) return matched;
  // Tries again without the final ".*": "read.*" misses the name "read" at first, then matches it
  // as "read".
  return Glob(std::string_view(mask_).substr(0, mask_.size() - 2), name);
}

// Iterative matching with one backtrack point: the last "*" seen is retried
// one character further on each mismatch, which is linear enough for names.
bool FileMask::Glob(std::string_view mask, std::string_view name) {
  std::size_t m = 0, n = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (m < mask.size() && mask[m] == '?') {
      ++m;
      n += base::DecodeUtf8At(name, n).length;  // "?" takes a whole character
    } else if (m < mask.size() && mask[m] == name[n]) {
      ++m;
      ++n;
    } else if (star != std::string_view::npos) {
      // For "a*bc" and "abbc", the first "b" fits but the next is not "c", so the star swallows
      // one "b" and "bc" is tried again from the second.
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  if (n > name.size()) return false;  // "?" ran past a truncated character
  while (m < mask.size() && mask[m] == '*') ++m;
  // Once the name is used up, only stars may remain in the mask: "a?*" matches "ab", "a?c" does
  // not.
  return m == mask.size();
}

std::vector<std::string> SplitSearchList(std::string_view list) {
  std::vector<std::string> parts;
  std::vector<std::string> lowered;
  std::size_t start = 0;
  // The last pass sets start to size + 1, which ends the loop; a trailing ";" only adds an empty
  // part.
  while (start <= list.size()) {
    std::size_t end = list.find(';', start);
    if (end == std::string_view::npos) end = list.size();
    std::string_view part = list.substr(start, end - start);
    while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    if (!part.empty()) {
      std::string key = LowerAscii(part);
      bool seen = false;
      for (const auto& earlier : lowered) seen = seen || earlier == key;
      if (!seen) {
        // Keeps the spelling typed first: "*.TMP; *.tmp" gives just "*.TMP".
        parts.emplace_back(part);
        lowered.push_back(std::move(key));
      }
    }
    start = end + 1;
  }
  return parts;
}

}  // namespace veltrix::pages::diskclean
