/*
 * Turns a found file into a row of display text and orders such rows by column. The row's text is
 * all these functions have to go on later: FullPath rebuilds the path from it and CompareRows
 * compares it, so the cell order in ResultRow must agree with the column numbers.
 */
#include "pages/diskclean/result_row.h"

#include <cstdio>
#include <ctime>

#include "routines/local_time.h"
#include "routines/routines.h"

namespace veltrix::pages::diskclean {

namespace {

// Apart from the name, column n is sub-item n - 1; a column the row lacks reads as empty text.
const std::string& Cell(const ui::ListItem& row, int column) {
  static const std::string kNone;
  if (column == ResultColumn::Name) return row.caption;
  const auto i = static_cast<std::size_t>(column - 1);
  return i < row.sub_items.size() ? row.sub_items[i] : kNone;
}

int CompareText(const std::string& a, const std::string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(a[i]);
    auto y = static_cast<unsigned char>(b[i]);
    // Folded to upper case, so "_" sorts after the letters.
    if (x >= 'a' && x <= 'z') x = static_cast<unsigned char>(x - 'a' + 'A');
    if (y >= 'a' && y <= 'z') y = static_cast<unsigned char>(y - 'a' + 'A');
    if (x != y) return x < y ? -1 : 1;
  }
  // When one text begins with the other, the shorter sorts first.
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

}  // namespace

std::string SizeInKb(std::uint64_t bytes) {
  std::uint64_t kb = bytes / 1024;
  const std::uint64_t rest = bytes % 1024;
  // An exact half goes to the even number: 512 bytes give 0, while 1536 and 2560 both give 2.
  if (rest > 512 || (rest == 512 && kb % 2 == 1)) ++kb;
  return std::to_string(kb);
}

std::string ModifiedText(std::int64_t unix_seconds) {
  // Rounds down to an even second, before 1970 too: 7 becomes 6, and -3 becomes -4.
  const std::optional<std::tm> time = routines::LocalTimeOf(unix_seconds - (unix_seconds % 2 + 2) % 2);
  if (!time) return {};
  const std::tm& local = *time;
  char text[80];
  if (local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0) {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  } else {
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  }
  return text;
}

ui::ListItem ResultRow(const FoundFile& file) {
  return ui::ListItem{file.name,
                      {file.folder, SizeInKb(file.size), routines::AttributeLetters(file.attributes),
                       ModifiedText(file.write_time)},
                      false};
}

// Nothing is put between the two parts, so the folder cell must already end in a separator.
std::string FullPath(const ui::ListItem& row) { return Cell(row, ResultColumn::Location) + row.caption; }

int CompareRows(const ui::ListItem& a, const ui::ListItem& b, int column) {
  // Compared as text, "10" would sort before "9".
  if (column == ResultColumn::Size) return routines::CompareAsIntegers(Cell(a, column), Cell(b, column));
  return CompareText(Cell(a, column), Cell(b, column));
}

}  // namespace veltrix::pages::diskclean
