/*
 * Keeps an INI document as a flat list of lines, each holding its text beside the section, key and
 * value parsed from it. Lookups scan that list, edits change, insert or erase lines, and writing
 * joins the texts again, so a line's text and its parsed fields have to change together. The
 * byte-level entry points convert between the ANSI code page and UTF-8 unless a UTF-8 mark is
 * present.
 */
#include "formats/ini_file.h"

#include <vector>

#include "base/ansi_codepage.h"
#include "base/text_helpers.h"
#include "base/utf_codec.h"

namespace veltrix::formats {
namespace {

using base::SameAsciiText;
using base::Trim;

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

}  // namespace

IniFile IniFile::Parse(std::string_view text) {
  IniFile ini;
  std::string section;
  if (text.substr(0, 3) == kUtf8Mark) {  // a UTF-8 mark some editors add
    text.remove_prefix(3);
    ini.utf8_mark_ = true;
  }
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view raw = text.substr(0, end);
    // Without a final newline the rest of the text is the last line; a newline at the very end
    // starts no extra empty line.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    Line line{std::string(raw), section, "", "", false};
    const std::string_view t = Trim(raw);
    // Text after the first ']' plays no part in the name but stays in the line: "[a] x" opens
    // section "a".
    if (t.size() >= 2 && t.front() == '[' && t.find(']') != std::string_view::npos) {
      section = std::string(Trim(t.substr(1, t.find(']') - 1)));
      line.section = section;
      line.header = true;
    } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
      const std::size_t eq = t.find('=');
      // The line is already trimmed, so a '=' beyond position 0 means the key is not empty; "=5"
      // is kept as a line without a key.
      if (eq != std::string_view::npos && eq > 0) {
        line.key = std::string(Trim(t.substr(0, eq)));
        line.value = std::string(Trim(t.substr(eq + 1)));
      }
    }
    ini.lines_.push_back(std::move(line));
  }
  return ini;
}

IniFile IniFile::ParseFile(std::string_view bytes) {
  if (bytes.substr(0, 3) == kUtf8Mark) return Parse(bytes);
  return Parse(base::Utf16ToUtf8(base::AnsiToUtf16(bytes)));
}

// The first match wins when a key occurs twice, so Get and Set work on the same line.
std::optional<std::size_t> IniFile::Find(std::string_view section, std::string_view key) const {
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    const Line& l = lines_[i];
    if (!l.header && !l.key.empty() && SameAsciiText(l.section, section) && SameAsciiText(l.key, key)) return i;
  }
  return std::nullopt;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  const auto i = Find(section, key);
  if (!i) return std::nullopt;
  const std::string& value = lines_[*i].value;
  // The stored value keeps its quotes, and one pair is dropped here. The size test stops a lone
  // quote from counting as both ends.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

void IniFile::EraseSection(std::string_view section) {
  if (section.empty()) return;  // the lines before the first header are no section
  std::erase_if(lines_, [&](const Line& l) { return SameAsciiText(l.section, section); });
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::string text = std::string(key) + "=" + std::string(value);
  if (const auto i = Find(section, key)) {
    lines_[*i].value = std::string(value);
    lines_[*i].text = std::move(text);
    return;
  }
  Line line{std::move(text), std::string(section), std::string(key), std::string(value), false};
  // After the last non-blank line of the section, so blank separators stay between sections.
  std::optional<std::size_t> insert_at;
  // For "[a]", "x=1", "", "[b]" and section "a" this ends at 2, so the new key lands before the
  // blank line. When a section name occurs twice, the later block gets the key.
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    if (SameAsciiText(lines_[i].section, section) && (lines_[i].header || !Trim(lines_[i].text).empty())) insert_at = i + 1;
  }
  if (!insert_at) {
    if (!lines_.empty() && !Trim(lines_.back().text).empty()) lines_.push_back(Line{"", lines_.back().section, "", "", false});
    lines_.push_back(Line{"[" + std::string(section) + "]", std::string(section), "", "", true});
    lines_.push_back(std::move(line));
    return;
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insert_at), std::move(line));
}

std::string IniFile::Serialize() const {
  std::string out = utf8_mark_ ? std::string(kUtf8Mark) : "";
  for (const Line& l : lines_) {
    out += l.text;
    out += "\r\n";
  }
  return out;
}

std::string IniFile::SerializeFile() const {
  return utf8_mark_ ? Serialize() : base::Utf16ToAnsi(base::Utf8ToUtf16(Serialize()));
}

}  // namespace veltrix::formats
