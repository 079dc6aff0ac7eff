/*
 * Works on text byte by byte, looking only for ASCII characters, so UTF-8 sequences pass through
 * whole. The functions build new strings and leave their input alone. Two small tables drive the
 * attribute letters and the trademark signs, and CompareAsIntegers is the one that can raise a
 * conversion error.
 */
#include <cstddef>

#include "base/text_helpers.h"
#include "routines/routines.h"

namespace veltrix::routines {

namespace {

// Replaces every occurrence of an ASCII pattern, ignoring letter case.
std::string ReplaceIgnoringCase(std::string_view text, std::string_view pattern, std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    // Near the end substr gives fewer characters than the pattern has, and such a short piece is
    // no match.
    if (base::SameAsciiText(text.substr(i, pattern.size()), pattern)) {
      out += replacement;
      // The search goes on behind the match in the input, so the replacement text is not searched
      // again.
      i += pattern.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

struct AttributeLetter {
  std::uint32_t bit;
  const char* letters;
};
// The order of the rows is the order of the letters in the result: read-only and archive together
// give "R A ".
constexpr AttributeLetter kAttributeLetters[] = {
    {platform::Attr::System, "S "},
    {platform::Attr::ReadOnly, "R "},
    {platform::Attr::Hidden, "H "},
    {platform::Attr::Archive, "A "},
};

struct TrademarkSign {
  const char* abbreviation;
  const char* sign;
};
constexpr TrademarkSign kTrademarkSigns[] = {
    {"(c)", "\u00A9"},
    {"(r)", "\u00AE"},
    {"(tm)", "\u2122"},
};

}  // namespace

bool HasExtension(std::string_view path, std::string_view extension) {
  // Finding the last of the dot and the separators in one search keeps a dot in a folder name from
  // counting: in "C:\a.b\file" the last hit is the backslash, so there is no extension.
  const std::size_t last = path.find_last_of(".\\/:");
  if (last == std::string_view::npos || path[last] != '.') return false;
  const std::string_view own = path.substr(last + 1);
  return base::SameAsciiText(own, extension);
}

std::string ReplaceTrademarkSigns(std::string_view text) {
  std::string out(text);
  // One pass per sign, each over the result of the one before.
  for (const auto& sign : kTrademarkSigns) out = ReplaceIgnoringCase(out, sign.abbreviation, sign.sign);
  return out;
}

std::string StripQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    // Quotes are dropped wherever they stand, not just at the two ends.
    if (c != '"') out += c;
  }
  return out;
}

std::string FormatGrouped(std::int64_t n, std::string_view separator) {
  // Negating as unsigned keeps the smallest int64 value in range, where negating it as signed
  // would overflow.
  const std::string digits = std::to_string(n < 0 ? -static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n));
  std::string out = n < 0 ? "-" : "";
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A separator goes in where the digits still to come are a multiple of three: with "12345"
    // that is at i = 2, giving "12,345".
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out += digits[i];
  }
  return out;
}

std::string AttributeLetters(std::uint32_t attributes) {
  std::string out;
  for (const auto& letter : kAttributeLetters) {
    if (attributes & letter.bit) out += letter.letters;
  }
  return out;
}

int CompareAsIntegers(std::string_view a, std::string_view b) {
  // The left text is converted first, so when both are bad the error names that one.
  const std::int32_t left = StrToInt(a);
  const std::int32_t right = StrToInt(b);
  return left > right ? 1 : (left < right ? -1 : 0);
}

std::string IncludeTrailingSlash(std::string_view path) {
  std::string out(path);
  if (!out.empty() && out.back() != ':' && out.back() != '\\') out += '\\';
  return out;
}

std::string StripTrailingBackslashes(std::string path) {
  while (!path.empty() && path.back() == '\\') path.pop_back();
  return path;
}

std::vector<std::string> TextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // A final line break leaves start at text.size(), which ends the loop without an empty last
  // line.
  while (start < text.size()) {
    std::size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    // Steps onto the LF of a CR LF pair, so the pair ends one line and not two.
    if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text.append(line).append("\r\n");
  return text;
}

}  // namespace veltrix::routines
