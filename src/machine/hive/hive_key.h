#pragma once
// One key of a loaded hive. Its lines in the file are kept as a span of the
// file's text and decoded only when first used; a key nobody changed is
// written back as those very bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/hive/hive_value.h"

namespace veltrix::machine {

struct HiveSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t line = 0;  // line number of `begin`, counted from 1
};

struct HiveKey;
using HiveKeyList = std::vector<std::unique_ptr<HiveKey>>;

struct HiveKey {
  // UTF-8, as spelled in the file; kept by the hive (HiveNames) while it lives.
  std::string_view name;
  HiveKey* parent = nullptr;
  // Subkeys in the order Wine keeps them: by name, case folded to lower case.
  // A key whose subtree is still to be indexed (`deferred`) has none yet:
  // HiveFile::Subkeys indexes it first.
  HiveKeyList subkeys;

  // Where the key's own lines are; empty when the key is only implied by its
  // subkeys. A key listed twice in a file has further spans.
  HiveSpan span;
  std::unique_ptr<std::vector<HiveSpan>> more_spans;

  bool link = false;       // #link: a symbolic link to another key
  bool decoded = false;    // values, class and time have been read from the span
  bool changed = false;    // written anew, not copied from the file
  bool is_volatile = false;  // lives in memory only (the hardware keys)
  bool deleted = false;    // removed from the tree; open handles see nothing
  // The key is named as the file first spells it. A header that spells the
  // path in another letter case is written from the names when saved, or
  // the file would read back with keys named otherwise: `respelled` for the
  // key's own headers, `respelled_tree` for those of the key and all below.
  bool respelled = false;
  bool respelled_tree = false;

  // Valid once decoded (or for keys made in memory).
  std::uint64_t modified = 0;  // FILETIME: 100 ns ticks since 1601
  // Where the last value looked up was found: lookups mostly walk a key's
  // values near the order they are stored in (a list read row by row).
  std::uint32_t value_hint = 0;
  bool has_class = false;
  bool deferred = false;  // its subtree is indexed when first looked into
  std::string key_class;
  std::vector<HiveValue> values;

  bool HasSource() const { return span.end > span.begin; }
};

}  // namespace veltrix::machine
