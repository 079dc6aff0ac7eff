#pragma once
// The rows of Disk Cleanup's result list: what a found file shows in each
// column, and how two rows compare when a column header is clicked.
#include <cstdint>
#include <string>

#include "pages/diskclean/file_search.h"
#include "ui/control.h"

namespace veltrix::pages::diskclean {

// Columns of the result list.
namespace ResultColumn {
inline constexpr int Name = 0;
inline constexpr int Location = 1;
inline constexpr int Size = 2;
inline constexpr int Attributes = 3;
inline constexpr int Modified = 4;
}  // namespace ResultColumn

// Unchecked; caption = name, then location, size in KB, attributes, modified.
ui::ListItem ResultRow(const FoundFile& file);
// Bytes / 1024, rounded to the nearest whole number, halves to the even one.
std::string SizeInKb(std::uint64_t bytes);
// Local time in two-second steps, "yyyy-mm-dd hh:mm:ss"; the time is left
// out when it is exactly midnight.
std::string ModifiedText(std::int64_t unix_seconds);
// The row's full path: its location followed by its name.
std::string FullPath(const ui::ListItem& row);

// Negative, zero or positive: column 2 by the numbers it shows, the others
// by their text, ignoring the case of A to Z only.
int CompareRows(const ui::ListItem& a, const ui::ListItem& b, int column);

}  // namespace veltrix::pages::diskclean
