#pragma once
// One value line of a hive file, both ways, in Wine's own format:
// `"name"=` or `@=`, then "text", str(2):"…", str(7):"…", dword:%08x,
// hex:… or hex(N):… with long data wrapped after `,\` and two blanks.
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry/registry_types.h"

namespace veltrix::machine {

struct HiveValue {
  std::string name;  // UTF-8; "" is the default value
  registry::RegValue value;
};

// Parses a value from its text: the first line and any continuation lines,
// newlines included. Returns the reason when the text is malformed.
std::optional<std::string> ParseHiveValue(std::string_view text, HiveValue& out);

// Appends the value's line(s), ending with a newline, exactly as Wine writes them.
void AppendHiveValue(std::string& out, const HiveValue& value);

}  // namespace veltrix::machine
