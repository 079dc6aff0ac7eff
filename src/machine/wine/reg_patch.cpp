#include "machine/wine/reg_patch.h"

#include <cstdio>

#include "platform/registry/registry_text.h"

namespace veltrix::machine {

namespace {

using registry::RegValue;
namespace ValueType = registry::ValueType;

constexpr std::size_t kHexPerLine = 25;  // bytes on one line of hex data

void Append(std::u16string& out, std::string_view ascii) { out.append(ascii.begin(), ascii.end()); }

std::u16string KeyPath(const PatchPart& part, const std::vector<std::string>& path) {
  std::u16string out = registry::Utf8ToUtf16(part.root);
  for (const auto& name : path) {
    if (name.find_first_of("\r\n") != std::string::npos) {
      throw registry::ERegistryException("The key name \"" + name +
                                         "\" holds a line break, which Wine's registry import cannot carry");
    }
    out += u'\\';
    out += registry::Utf8ToUtf16(name);
  }
  return out;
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

void AppendName(std::u16string& out, const std::string& name) {
  if (name.empty()) {
    out += u'@';
  } else {
    AppendQuoted(out, registry::Utf8ToUtf16(name));
  }
}

// A REG_SZ that is plain text ending in its NUL reads back the same from
// "text"; anything else (control characters, no terminator) goes as hex.
bool PlainText(const RegValue& v, std::u16string& text) {
  if (v.type != ValueType::Sz || v.data.size() < 2 || v.data.size() % 2 != 0) return false;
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
    if (i + 1 == v.data.size()) break;
    out += u',';
    if ((i + 1) % kHexPerLine == 0) out += u"\\\r\n  ";
  }
}

}  // namespace

std::string BuildRegPatch(const std::vector<PatchPart>& parts) {
  std::u16string text = u"Windows Registry Editor Version 5.00\r\n";
  std::u16string section;  // the key whose section is open
  auto open = [&](const std::u16string& key) {
    if (key == section) return;
    text += u"\r\n[" + key + u"]\r\n";
    section = key;
  };
  for (const auto& part : parts) {
    for (const auto& op : *part.ops) {
      const std::u16string key = KeyPath(part, op.path);
      switch (op.kind) {
        case HiveOp::kCreateKey:
          open(key);
          break;
        case HiveOp::kDeleteKey:
          text += u"\r\n[-" + key + u"]\r\n";
          section.clear();
          break;
        case HiveOp::kSetValue:
          open(key);
          AppendName(text, op.name);
          text += u'=';
          AppendData(text, op.value);
          text += u"\r\n";
          break;
        case HiveOp::kDeleteValue:
          open(key);
          AppendName(text, op.name);
          text += u"=-\r\n";
          break;
      }
    }
  }
  std::string bytes = "\xff\xfe";
  bytes.reserve(2 + text.size() * 2);
  for (char16_t c : text) {
    bytes += static_cast<char>(c & 0xff);
    bytes += static_cast<char>(c >> 8);
  }
  return bytes;
}

}  // namespace veltrix::machine
