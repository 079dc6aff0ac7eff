#pragma once
// File-name masks as the search uses them: a mask matches the whole name
// without regard to case, "*" stands for any run of characters (none, and
// dots, included), "?" for exactly one character, and a mask ending in ".*"
// also matches a name without a dot.
#include <string>
#include <string_view>
#include <vector>

#include "base/text_helpers.h"

namespace veltrix::pages::diskclean {

// A mask prepared once for matching many names.
class FileMask {
 public:
  explicit FileMask(std::string_view mask);
  // `lower_name` is the name with its ASCII letters in lower case
  // (LowerAscii); non-ASCII letters compare as they stand.
  bool Matches(std::string_view lower_name) const;

 private:
  enum class Shape { Exact, Suffix, Prefix, General };
  static bool Glob(std::string_view mask, std::string_view name);

  std::string mask_;  // lower case
  std::string literal_;  // the fixed part of an Exact, Suffix or Prefix mask
  Shape shape_ = Shape::General;
  bool dotless_too_ = false;  // ends in ".*"
};

using base::LowerAscii;

// A ";"-separated list split as the search takes it: blanks around each part
// removed, empty parts skipped, a part equal to an earlier one when case is
// ignored dropped.
std::vector<std::string> SplitSearchList(std::string_view list);

}  // namespace veltrix::pages::diskclean
