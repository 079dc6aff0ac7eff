#pragma once
// Building one JSON object per line, for the scripted driver's output.
#include <string>
#include <string_view>

namespace veltrix::app {

// A JSON string literal with quotes: control characters are escaped, and
// each surrogate or byte that is not UTF-8 becomes U+FFFD, so every line is
// valid UTF-8 and valid JSON.
std::string JsonString(std::string_view text);

// Appends "key":value pairs to an object under construction.
class JsonObject {
 public:
  JsonObject& Add(std::string_view key, std::string_view text);
  JsonObject& Add(std::string_view key, const char* text) { return Add(key, std::string_view(text)); }
  JsonObject& Add(std::string_view key, bool b);
  JsonObject& Add(std::string_view key, long long n);
  JsonObject& Add(std::string_view key, int n) { return Add(key, static_cast<long long>(n)); }
  JsonObject& AddNull(std::string_view key);
  JsonObject& AddRaw(std::string_view key, std::string_view json);  // an already-encoded value
  std::string Str() const { return "{" + body_ + "}"; }

 private:
  void Key(std::string_view key);
  std::string body_;
};

}  // namespace veltrix::app
