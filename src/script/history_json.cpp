/*
 * Turns a recorded registry change set into one JSON object. HistoryEntryJson walks the changes in
 * their recorded order, writes keys as existed or absent and values with their data before and
 * after, and then wraps the list in the entry's own fields. Value changes already implied by the
 * deletion of their key are filtered out by WentWithItsKey, so the list can be shorter than the
 * entry's.
 */
#include "script/history_json.h"

#include <array>
#include <chrono>
#include <cstdio>

#include "platform/registry/registry_text.h"
#include "script/json_lines.h"

namespace veltrix::app {

namespace {

using registry::RegChange;
using registry::RegValue;
namespace ValueType = registry::ValueType;

struct TypeName {
  std::uint32_t type;
  const char* name;
};
constexpr std::array<TypeName, 9> kTypeNames = {{
    {ValueType::None, "REG_NONE"},
    {ValueType::Sz, "REG_SZ"},
    {ValueType::ExpandSz, "REG_EXPAND_SZ"},
    {ValueType::Binary, "REG_BINARY"},
    {ValueType::Dword, "REG_DWORD"},
    {ValueType::DwordBigEndian, "REG_DWORD_BIG_ENDIAN"},
    {ValueType::Link, "REG_LINK"},
    {ValueType::MultiSz, "REG_MULTI_SZ"},
    {ValueType::Qword, "REG_QWORD"},
}};

// A type outside the table keeps its number, so type 42 reads "REG_TYPE_42" and no information is
// lost.
std::string TypeText(std::uint32_t type) {
  for (const auto& t : kTypeNames) {
    if (t.type == type) return t.name;
  }
  return "REG_TYPE_" + std::to_string(type);  // a type the registry has no name for
}

// Two lower-case digits per byte, high half first: the bytes 1, 171 give "01ab". No bytes give an
// empty string.
std::string Hex(const std::vector<std::uint8_t>& data) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const std::uint8_t b : data) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// A missing value becomes a JSON null, which keeps it apart from a value that exists with empty
// data. The result is encoded JSON and has to go through AddRaw.
std::string ValueJson(const std::optional<RegValue>& value) {
  if (!value) return "null";
  JsonObject o;
  o.Add("type", TypeText(value->type));
  const auto& d = value->data;
  if (value->type == ValueType::Sz || value->type == ValueType::ExpandSz) {
    // A DWORD is read as a number only when it has exactly four bytes; with any other length it
    // falls through to hex, which also keeps d[3] within bounds.
    o.Add("data", registry::DecodeRegString(d));
  } else if (value->type == ValueType::Dword && d.size() == 4) {
    // Little-endian bytes. The cast on the top byte makes the whole sum unsigned, so FF FF FF FF
    // gives 4294967295 and not -1.
    o.Add("data", static_cast<long long>(d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<std::uint32_t>(d[3]) << 24)));
  } else {
    o.Add("data", Hex(d));
  }
  return o.Str();
}

const char* Existence(bool exists) { return exists ? "existed" : "absent"; }

std::string IsoTime(std::int64_t unix_seconds) {
  using namespace std::chrono;
  const sys_seconds t{seconds(unix_seconds)};
  // floor rounds toward the past, so the time of day stays non-negative before 1970 as well: -1
  // gives 1969-12-31T23:59:59Z.
  const sys_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss<seconds> hms{t - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(hms.hours().count()),
                static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
  return text;
}

// A value that went with a key deleted for good is kept in the entry for an
// undo, not shown: the key's own change says it.
bool WentWithItsKey(const RegChange& value, const std::vector<RegChange>& changes) {
  // A value that still exists afterwards is a change of its own and is shown.
  if (value.after) return false;
  // The deleted key must be the value's own, under the same root; a change that deletes only a
  // parent key does not hide the value.
  for (const auto& c : changes) {
    if (c.kind == RegChange::Kind::Key && c.key_before && !c.key_after && c.root == value.root &&
        registry::SameName(c.key, value.key))
      return true;
  }
  return false;
}

}  // namespace

std::string HistoryEntryJson(const history::Entry& entry) {
  std::string changes;
  for (const auto& c : entry.changes) {
    JsonObject o;
    if (c.kind == RegChange::Kind::Key) {
      o.Add("kind", "key").Add("root", registry::RootName(c.root)).Add("key", c.key);
      o.Add("before", Existence(c.key_before)).Add("after", Existence(c.key_after));
    } else {
      // Skipped before anything is appended, so no stray comma is left behind.
      if (WentWithItsKey(c, entry.changes)) continue;
      o.Add("kind", "value").Add("root", registry::RootName(c.root)).Add("key", c.key).Add("name", c.name);
      o.AddRaw("before", ValueJson(c.before)).AddRaw("after", ValueJson(c.after));
    }
    // The comma depends on what has been written so far and not on the position, because the first
    // changes may have been skipped.
    changes += (changes.empty() ? "" : ",") + o.Str();
  }
  return JsonObject()
      .Add("id", static_cast<long long>(entry.id))
      .Add("time", IsoTime(entry.time))
      .Add("page", entry.page)
      .Add("action", entry.action)
      .Add("complete", entry.complete)
      .Add("undoable", entry.undoable)
      .AddRaw("changes", "[" + changes + "]")
      .Str();
}

}  // namespace veltrix::app
