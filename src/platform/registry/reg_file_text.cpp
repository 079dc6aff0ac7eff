/*
 * Builds the text of a registry-editor file in memory and hands it out as bytes. OpenKey and
 * DeleteKey start sections, and SetValue and DeleteValue append lines to whatever section came
 * last, so a key must be opened before its values are written. The text grows as UTF-16 units in
 * text_, while section_ remembers the open key so that repeated opens add no second header. Bytes
 * encodes what has been gathered and changes nothing.
 */
#include "platform/registry/reg_file_text.h"

#include <cstdio>

#include "platform/registry/registry_text.h"

namespace veltrix::registry {

namespace {

constexpr std::size_t kHexPerLine = 25;  // bytes on one line of hex data

void Append(std::u16string& out, std::string_view ascii) { out.append(ascii.begin(), ascii.end()); }

// Checks each component before converting the path, so a line break throws while the callers'
// text_ is still untouched.
std::u16string KeyPath(std::string_view key) {
  for (const auto& name : SplitKeyPath(key)) {
    if (name.find_first_of("\r\n") != std::string::npos) {
      throw ERegistryException("The key name \"" + name + "\" holds a line break, which a registry file cannot carry");
    }
  }
  return Utf8ToUtf16(key);
}

void AppendQuoted(std::u16string& out, std::u16string_view text) {
  out += u'"';
  for (char16_t c : text) {
    switch (c) {
      case u'\\': out += u"\\\\"; break;
      case u'"': out += u"\\\""; break;
      case u'\n': out += u"\\n"; break;
      case u'\r': out += u"\\r"; break;
      default: out += c;
    }
  }
  out += u'"';
}

// The default value has an empty name and is written as a bare @; a value really named "@" goes
// through AppendQuoted and so stays distinct.
void AppendName(std::u16string& out, std::string_view name) {
  if (name.empty()) {
    out += u'@';
  } else {
    AppendQuoted(out, Utf8ToUtf16(name));
  }
}

// A REG_SZ that is plain text ending in its NUL reads back the same from
// "text"; anything else (control characters, no terminator) goes as hex.
bool PlainText(const RegValue& v, std::u16string& text) {
  if (v.type != ValueType::Sz || v.data.size() < 2 || v.data.size() % 2 != 0) return false;
  // The loop stops before the last two bytes, which must be the NUL: 41 00 00 00 gives "A". An
  // earlier NUL fails the control-character test. On a false return `text` may hold a partial
  // result.
  for (std::size_t i = 0; i + 2 < v.data.size(); i += 2) {
    const auto c = static_cast<char16_t>(v.data[i] | (v.data[i + 1] << 8));
    if (c < 0x20 || c == 0x7f) return false;
    text += c;
  }
  return v.data[v.data.size() - 2] == 0 && v.data.back() == 0;
}

void AppendData(std::u16string& out, const RegValue& v) {
  std::u16string text;
  if (PlainText(v, text)) {
    AppendQuoted(out, text);
    return;
  }
  char buf[16];
  if (v.type == ValueType::Dword && v.data.size() == 4) {
    // The top byte is shifted as unsigned because 0x80 or more would not fit a signed int. Bytes
    // 01 02 00 00 give dword:00000201.
    std::snprintf(buf, sizeof buf, "dword:%08x",
                  static_cast<unsigned>(v.data[0] | (v.data[1] << 8) | (v.data[2] << 16)) |
                      (static_cast<unsigned>(v.data[3]) << 24));
    Append(out, buf);
    return;
  }
  if (v.type == ValueType::Binary) {
    Append(out, "hex:");
  } else {
    std::snprintf(buf, sizeof buf, "hex(%x):", static_cast<unsigned>(v.type));
    Append(out, buf);
  }
  for (std::size_t i = 0; i < v.data.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", v.data[i]);
    Append(out, buf);
    // Leaving here keeps a comma or a continuation from following the last byte: 25 bytes fill one
    // line, and a 26th starts the next.
    if (i + 1 == v.data.size()) break;
    out += u',';
    if ((i + 1) % kHexPerLine == 0) out += u"\\\r\n  ";
  }
}

}  // namespace

RegFileText::RegFileText() : text_(u"Windows Registry Editor Version 5.00\r\n") {}

void RegFileText::OpenKey(std::string_view key) {
  const std::u16string path = KeyPath(key);
  if (path == section_) return;
  text_ += u"\r\n[" + path + u"]\r\n";
  section_ = path;
}

void RegFileText::DeleteKey(std::string_view key) {
  text_ += u"\r\n[-" + KeyPath(key) + u"]\r\n";
  // Forgetting the section makes a later OpenKey of the same key write its header again; otherwise
  // its values would follow the deletion line.
  section_.clear();
}

void RegFileText::SetValue(std::string_view name, const RegValue& value) {
  AppendName(text_, name);
  text_ += u'=';
  AppendData(text_, value);
  text_ += u"\r\n";
}

void RegFileText::DeleteValue(std::string_view name) {
  AppendName(text_, name);
  text_ += u"=-\r\n";
}

std::string RegFileText::Bytes() const {
  std::string bytes = "\xff\xfe";
  bytes.reserve(2 + text_.size() * 2);
  for (char16_t c : text_) {
    bytes += static_cast<char>(c & 0xff);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

}  // namespace veltrix::registry
