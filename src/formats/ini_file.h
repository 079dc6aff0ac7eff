#pragma once
// A small INI document: sections of "key=value" lines, with the Windows rules
// (section and key names compare case-insensitively, blanks around names and
// values are dropped, a value in matching quotes reads without them, ';'
// starts a comment line). Lines it does not change are written back as they
// were read, so other programs' keys survive a save. Any bytes parse: a line
// that is neither a header nor "key=value" is kept and otherwise ignored.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrix::formats {

class IniFile {
 public:
  static IniFile Parse(std::string_view text);
  // A file as Windows reads INI files: in the ANSI code page (Windows-1252),
  // or in UTF-8 after a UTF-8 mark. The document itself holds UTF-8.
  static IniFile ParseFile(std::string_view bytes);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  // Replaces the key's value in place, or appends the key to its section
  // (creating the section at the end of the document).
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes every section of that name with all its lines; nothing when absent.
  void EraseSection(std::string_view section);
  // The document with CRLF line ends, as Windows tools write them.
  std::string Serialize() const;
  // The document as ParseFile read it: in UTF-8 behind its mark when the
  // file had one, else in the ANSI code page, where characters it cannot
  // hold become '?'.
  std::string SerializeFile() const;

 private:
  struct Line {
    std::string text;     // the line as read, for lines not changed
    std::string section;  // the section it belongs to ("" before the first)
    std::string key;      // "" for headers, comments and blank lines
    std::string value;
    bool header = false;
  };
  std::optional<std::size_t> Find(std::string_view section, std::string_view key) const;

  std::vector<Line> lines_;
  bool utf8_mark_ = false;  // the file began with a UTF-8 mark, written back as read
};

}  // namespace veltrix::formats
