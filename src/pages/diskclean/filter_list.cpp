/*
 * Converts the list of file masks between list-view rows and numbered registry values, and
 * supplies the fixed set the page starts with. Saving first reads the key back and compares it
 * with the rows; only when they differ, or the key is missing, is the key deleted and written
 * anew. Loading and comparing share one row reader, so both see a stored list in the same way.
 * Saving and loading select the current-user root on the caller's session, leave it selected, and
 * close the key they opened.
 */
#include "pages/diskclean/filter_list.h"

#include <array>
#include <optional>

#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"

namespace veltrix::pages::diskclean {

namespace {

struct BuiltIn {
  std::string_view mask;
  std::string_view description;
};
constexpr std::string_view kTemporary = "Temporary Files";
constexpr std::string_view kBackup = "Temporary backup files";
constexpr std::string_view kDiagnostic = "Windows diagnostic file";
constexpr std::string_view kFindFast = "Microsoft Find Fast Indexer File";
constexpr std::array<BuiltIn, 33> kBuiltIn = {{
    {"*.~*", kTemporary},
    {"~*.*", kTemporary},
    {"*.?~?", kTemporary},
    {"*.---", kTemporary},
    {"*.tmp", kTemporary},
    {"*.temp", kTemporary},
    {"*._mp", kTemporary},
    {"*.old", kBackup},
    {"*.bak", kBackup},
    {"*.syd", kBackup},
    {"*.chk", "Saved disk error data from scandisk"},
    {"*.gid", "Temporary help file search data"},
    {"*.dmp", "Memory dump files"},
    {"mscreate.dir", "Temporary directory information"},
    {"system.1st", kDiagnostic},
    {"suhdlog.dat", kDiagnostic},
    {"scandisk.log", "Scan Disk Log File"},
    {"twain???.mtx", "TWAIN Temporary file"},
    {"modemdet.txt", kDiagnostic},
    {"iebak.dat", "Internet Explorer Junk File"},
    {"file_id.diz", "Description of Shareware"},
    {"ffastun.*", kFindFast},
    {"*__ofidx*.*", kFindFast},
    {"chklist.*", "Microsoft Junk File"},
    {"0*.nch", "Temporary Files created by MS Outlook Express"},
    {"*.___", kTemporary},
    {"*._dd", kTemporary},
    {"*.^", kTemporary},
    {"*.wbk", "Word Backup Files"},
    {"*.db$", "Temporary Files (dBASE)"},
    {"*.?$?", "Temporary Files (1st Reader)"},
    {"*.$db", "Temporary Files (dBASE IV)"},
    {"*.$$$", "MS-DOS Temporary Files"},
}};

// Row 0 gives "T0Ext", "T0Desc" and "T0Check". Numbers must run without a gap, because the reader
// stops at the first one missing.
std::string ValueName(std::size_t n, std::string_view field) { return "T" + std::to_string(n) + std::string(field); }
std::string KeyOf(std::string_view subkey) { return std::string(registry::ProductKey) + std::string(subkey); }

// The result refers into the row, or to a shared empty string when the row has no sub-item, so it
// must not be kept longer than the row.
const std::string& Description(const ui::ListItem& row) {
  static const std::string kNone;
  return row.sub_items.empty() ? kNone : row.sub_items[0];
}

// The rows stored under the key that is open, read as LoadFilterList reads them.
std::vector<ui::ListItem> ReadRows(registry::RegistrySession& reg) {
  std::vector<ui::ListItem> rows;
  // Only the existence of the mask value ends the loop: with T0Ext, T1Ext and T3Ext stored, two
  // rows come back and the last is not seen. A mask stored as empty text still counts as a row.
  for (std::size_t n = 0; reg.ValueExists(ValueName(n, "Ext")); ++n) {
    const std::string desc = ValueName(n, "Desc");
    rows.push_back(FilterRow(reg.ReadString(ValueName(n, "Ext")), reg.ValueExists(desc) ? reg.ReadString(desc) : "",
                             registry::ReadFlagValue(reg, ValueName(n, "Check"))));
  }
  return rows;
}

// A check mark as WriteBool stores it.
std::optional<registry::RegValue> StoredBool(bool b) {
  // Lowest byte first, as a DWORD is laid out: true gives 1, 0, 0, 0. The optional matches the
  // result of ReadValue it is compared with in HoldsExactly.
  return registry::RegValue{registry::ValueType::Dword, {static_cast<std::uint8_t>(b ? 1 : 0), 0, 0, 0}};
}

// Whether the key holds exactly `rows` in the stored form and nothing else.
bool HoldsExactly(registry::RegistrySession& reg, const std::vector<ui::ListItem>& rows, const std::string& key) {
  // A missing key counts as different even from an empty list, so saving no rows still goes on to
  // create the key.
  if (!reg.KeyExists(key) || !reg.OpenKey(key, false)) return false;
  bool same = false;
  try {
    std::vector<std::string> names, subkeys;
    reg.GetValueNames(names);
    reg.GetKeyNames(subkeys);
    std::vector<ui::ListItem> stored = ReadRows(reg);
    // Each row owns three values, so 33 rows need 99 names. A stray value, a subkey or a gap in
    // the numbering breaks one of these counts and leads to a rewrite.
    same = subkeys.empty() && names.size() == 3 * rows.size() && stored.size() == rows.size();
    for (std::size_t n = 0; same && n < rows.size(); ++n) {
      // ReadRows turns a missing description into empty text, so equal rows do not yet prove equal
      // storage. The description must therefore exist, and the check mark must match in type and
      // bytes.
      same = stored[n].caption == rows[n].caption && Description(stored[n]) == Description(rows[n]) &&
             stored[n].checked == rows[n].checked && reg.ValueExists(ValueName(n, "Desc")) &&
             reg.ReadValue(ValueName(n, "Check")) == StoredBool(rows[n].checked);
    }
  } catch (const std::exception&) {
    same = false;  // a value of another type: rewritten whole
  }
  // Closed here for both outcomes, since SaveFilterList deletes this key next when the result is
  // false.
  reg.CloseKey();
  return same;
}

}  // namespace

ui::ListItem FilterRow(std::string_view mask, std::string_view description, bool enabled) {
  return ui::ListItem{std::string(mask), {std::string(description)}, enabled};
}

std::vector<ui::ListItem> BuiltInFilters() {
  std::vector<ui::ListItem> rows;
  rows.reserve(kBuiltIn.size());
  for (const auto& f : kBuiltIn) rows.push_back(FilterRow(f.mask, f.description));
  return rows;
}

void SaveFilterList(registry::RegistrySession& reg, const ui::Control& list, std::string_view subkey) {
  reg.SetRootKey(registry::Root::CurrentUser);
  const std::string key = KeyOf(subkey);
  if (HoldsExactly(reg, list.Items(), key)) return;
  // Overwriting alone would not do: going from five rows to three would leave the values of T3 and
  // T4 behind, and ReadRows would count them in.
  reg.DeleteKey(key);
  if (!reg.OpenKey(key, true)) return;
  try {
    const auto& rows = list.Items();
    for (std::size_t n = 0; n < rows.size(); ++n) {
      reg.WriteString(ValueName(n, "Ext"), rows[n].caption);
      reg.WriteString(ValueName(n, "Desc"), Description(rows[n]));
      reg.WriteBool(ValueName(n, "Check"), rows[n].checked);
    }
  } catch (...) {
    reg.CloseKey();
    throw;
  }
  reg.CloseKey();
}

void LoadFilterList(registry::RegistrySession& reg, ui::Control& list, std::string_view subkey) {
  reg.SetRootKey(registry::Root::CurrentUser);
  // A missing key holds no list; it is not created, so reading writes nothing.
  reg.OpenKey(KeyOf(subkey), false);
  // Rows are gathered apart from the control, so a read that throws halfway leaves the shown list
  // as it was.
  std::vector<ui::ListItem> rows;
  try {
    if (reg.HasOpenKey()) rows = ReadRows(reg);
  } catch (...) {
    reg.CloseKey();
    throw;
  }
  reg.CloseKey();
  // No rows means either no key or a key without "T0Ext"; in both cases what the caller put in the
  // list earlier stays.
  if (!rows.empty()) list.SetItems(std::move(rows));
}

}  // namespace veltrix::pages::diskclean
