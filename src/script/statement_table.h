#pragma once
// The statements of a script, with the words each needs and what it does, as
// the parser checks them and the driver's help lists them.
#include <cstddef>
#include <span>
#include <string_view>

namespace veltrix::app {

struct StatementInfo {
  std::string_view name;      // "set"
  std::size_t min_words;      // words it needs after its name
  std::string_view synopsis;  // "set CONTROL VALUE"
  std::string_view meaning;   // one line
};

std::span<const StatementInfo> StatementTable();
// Nullptr for a name that is no statement.
const StatementInfo* FindStatement(std::string_view name);

}  // namespace veltrix::app
