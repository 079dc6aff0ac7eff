/*
 * Formats history data as list rows. HistoryEntryRow stores the entry's id as decimal text in the
 * row's data and HistoryEntryId reads it back, which is how the page gets from a selected row to
 * its entry, so the two must agree on that form. HistoryChangeRow puts the states before and after
 * a change on either side of an arrow, and ValueText picks the form of each by the value's type.
 */
#include "pages/utilities/history_rows.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>

#include "pages/page_table.h"
#include "platform/registry/registry_text.h"
#include "routines/local_time.h"

namespace veltrix::pages {

namespace {

using registry::RegChange;
using registry::RegValue;
namespace ValueType = registry::ValueType;

constexpr std::string_view kArrow = " \xE2\x86\x92 ";  // " → "
constexpr std::size_t kShownBytes = 24;  // longer binary data is cut off in the row

const char* Existence(bool exists) { return exists ? "existed" : "absent"; }

std::uint64_t LittleEndian(const std::vector<std::uint8_t>& data) {
  std::uint64_t n = 0;
  // Goes from the last byte to the first, since the lowest byte is stored first: bytes 01 02 give
  // 2, then 2 * 256 + 1 = 513. Empty data gives 0.
  for (std::size_t i = data.size(); i-- > 0;) n = (n << 8) | data[i];
  return n;
}

std::string Hex(const std::vector<std::uint8_t>& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "hex:";
  // The comma goes before each byte but the first: 0a ff becomes "hex:0a,ff", and empty data gives
  // just "hex:".
  for (std::size_t i = 0; i < data.size() && i < kShownBytes; ++i) {
    if (i) out += ',';
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 15];
  }
  // Exactly 24 bytes are shown whole; from 25 on the ellipsis marks the cut.
  if (data.size() > kShownBytes) out += ",\xE2\x80\xA6";  // "…"
  return out;
}

std::string ValueText(const std::optional<RegValue>& value) {
  if (!value) return "absent";
  const auto& d = value->data;
  switch (value->type) {
    case ValueType::Sz:
    case ValueType::ExpandSz: return "\"" + registry::DecodeRegString(d) + "\"";
    case ValueType::Dword:
      // A number of the wrong size falls through to the hex form, so odd data is shown as it is
      // and not as a misleading number.
      if (d.size() == 4) return std::to_string(LittleEndian(d));
      break;
    case ValueType::Qword:
      if (d.size() == 8) return std::to_string(LittleEndian(d));
      break;
    default: break;
  }
  return Hex(d);
}

// The page's title where the page is known ("Miscellaneous"), else what was recorded.
std::string PageText(const std::string& caption) {
  const PageInfo* info = FindPage(caption);
  // The title is used only when the page found has exactly the recorded caption; otherwise the
  // recorded text is shown.
  if (!info || info->caption != caption || info->title.empty()) return caption;
  std::string_view title = info->title;
  while (!title.empty() && title.back() == ' ') title.remove_suffix(1);
  return std::string(title);
}

std::string StateText(const history::Entry& entry) {
  std::string out = entry.complete ? "complete" : "incomplete";
  out += entry.undoable ? ", undoable" : ", not undoable";
  return out;
}

}  // namespace

std::string HistoryTimeText(std::int64_t unix_seconds) {
  const std::optional<std::tm> time = routines::LocalTimeOf(unix_seconds);
  // A time that cannot be converted leaves the column empty.
  if (!time) return {};
  const std::tm& local = *time;
  // Six ints of at most 11 characters, five separators and the terminator need 72 bytes, so even
  // odd field values fit.
  char text[80];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  return text;
}

ui::ListItem HistoryEntryRow(const history::Entry& entry) {
  ui::ListItem row{HistoryTimeText(entry.time), {PageText(entry.page), entry.action, StateText(entry)}};
  row.data = std::to_string(entry.id);
  return row;
}

std::uint64_t HistoryEntryId(const ui::ListItem& row) {
  std::uint64_t id = 0;
  const auto [end, ec] = std::from_chars(row.data.data(), row.data.data() + row.data.size(), id);
  // The whole text must be a number that fits: "12" gives 12, while "12x", empty text or an
  // overflow gives 0.
  return ec == std::errc() && end == row.data.data() + row.data.size() ? id : 0;
}

ui::ListItem HistoryChangeRow(const RegChange& change) {
  const std::string key = std::string(registry::RootName(change.root)) + "\\" + change.key;
  // A change to a key itself has no value name, so that column is empty and only the key's
  // existence is compared.
  if (change.kind == RegChange::Kind::Key)
    return ui::ListItem{key, {"", std::string(Existence(change.key_before)) + std::string(kArrow) + Existence(change.key_after)}};
  return ui::ListItem{key,
                      {registry::ShownValueName(change.name),
                       ValueText(change.before) + std::string(kArrow) + ValueText(change.after)}};
}

}  // namespace veltrix::pages
