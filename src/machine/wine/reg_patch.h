#pragma once
// A registry patch file in the import format of Wine's own registry tools:
// "Windows Registry Editor Version 5.00", UTF-16LE with a byte-order mark,
// `[key]` sections with `"name"=data` lines, `[-key]` and `"name"=-` for
// deletions. A running Wine takes a session's changes this way.
#include <string>
#include <string_view>
#include <vector>

#include "machine/hive/hive_journal.h"

namespace veltrix::machine {

struct PatchPart {
  std::string root;  // the hive's place as the tools name it: "HKEY_CURRENT_USER"
  const std::vector<HiveOp>* ops = nullptr;
};

// The file's bytes. Names are escaped (backslash, quote, line breaks); data
// is written as text only where it reads back the same, and as hex otherwise.
// Throws registry::ERegistryException for a key name the format cannot
// carry (a line break in it).
std::string BuildRegPatch(const std::vector<PatchPart>& parts);

}  // namespace veltrix::machine
