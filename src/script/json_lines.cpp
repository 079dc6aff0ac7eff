/*
 * Encodes text as JSON strings and collects key and value pairs in body_, to which Str adds the
 * outer braces. The Add overloads and their relatives first call Key, which writes the separator,
 * and then append one value.
 */
#include "script/json_lines.h"

#include <cstdint>
#include <cstdio>

#include "base/utf_codec.h"

namespace veltrix::app {

namespace {
void AppendU(std::string& out, unsigned code) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "\\u%04x", code);
  out += buf;
}
}  // namespace

std::string JsonString(std::string_view text) {
  // Strict readers refuse surrogates, overlong forms and stray bytes: they
  // leave as U+FFFD, while the text inside keeps them.
  const std::string clean = base::ToStrictUtf8(text);
  std::string out = "\"";
  for (const char c : clean) {
    switch (c) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\t': out += "\\t"; continue;
      default: break;
    }
    // Where char is signed, the bytes of a UTF-8 sequence are negative; without the cast they
    // would count as control characters.
    if (static_cast<std::uint8_t>(c) < 0x20) {
      AppendU(out, static_cast<std::uint8_t>(c));
    } else {
      out.push_back(c);
    }
  }
  return out + "\"";
}

void JsonObject::Key(std::string_view key) {
  // An empty body means this is the first pair, so no comma is due.
  if (!body_.empty()) body_ += ',';
  body_ += JsonString(key);
  body_ += ':';
}

JsonObject& JsonObject::Add(std::string_view key, std::string_view text) {
  Key(key);
  body_ += JsonString(text);
  return *this;
}

JsonObject& JsonObject::Add(std::string_view key, bool b) {
  Key(key);
  body_ += b ? "true" : "false";
  return *this;
}

JsonObject& JsonObject::Add(std::string_view key, long long n) {
  Key(key);
  body_ += std::to_string(n);
  return *this;
}

JsonObject& JsonObject::AddNull(std::string_view key) {
  Key(key);
  body_ += "null";
  return *this;
}

// The text goes in unescaped and unchecked: the caller must pass one complete JSON value.
JsonObject& JsonObject::AddRaw(std::string_view key, std::string_view json) {
  Key(key);
  body_ += json;
  return *this;
}

}  // namespace veltrix::app
