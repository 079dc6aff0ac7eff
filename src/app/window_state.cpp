/*
 * Carries the window position and the listed properties from one run to the next through an INI
 * file. RestoreAtShow reads the file once and switches the storage off; SaveAtDestroy writes only
 * after Activate has switched it on again. Between the two, restored_ remembers what the form held
 * after restoring, which lets the save tell a user's change from an untouched value.
 */
#include "app/window_state.h"

#include "base/integer_parse.h"
#include "formats/ini_file.h"

namespace veltrix::app {
using formats::IniFile;

std::string StoredPropertyKey(std::string_view property) {
  std::string key(property);
  // Only the first dot is replaced: "pc1.ActivePage" becomes "pc1_ActivePage".
  if (const auto dot = key.find('.'); dot != std::string::npos) key[dot] = '_';
  return key;
}

std::string FormatRect(const WindowRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}

std::optional<WindowRect> ParseRect(std::string_view text) {
  int v[4];
  for (int i = 0; i < 4; ++i) {
    // The fourth number takes all the remaining text, so extra fields fail: in "1,2,3,4,5" the
    // last piece is "4,5", which is not an integer.
    const std::size_t comma = i < 3 ? text.find(',') : text.size();
    if (comma == std::string_view::npos) return std::nullopt;
    const auto n = base::TryStrToInt(text.substr(0, comma));
    if (!n) return std::nullopt;
    v[i] = *n;
    text.remove_prefix(i < 3 ? comma + 1 : comma);
  }
  return WindowRect{v[0], v[1], v[2], v[3]};
}

FormStorage::FormStorage(platform::Files& files, StoredProperties& properties, ErrorSink on_error)
    : files_(files), properties_(properties), on_error_(std::move(on_error)) {}

std::optional<WindowRect> FormStorage::RestoreAtShow() {
  if (!active_) return std::nullopt;
  // Switched off before the file is looked at, so a missing name or an unreadable file uses up the
  // one restore too.
  active_ = false;
  if (ini_file_.empty()) return std::nullopt;
  const std::optional<std::string> text = files_.ReadFile(ini_file_);
  if (!text) return std::nullopt;
  const IniFile ini = IniFile::Parse(*text);
  for (const std::string_view property : StoredPropertyNames) {
    const auto value = ini.Get(WindowStateSection, StoredPropertyKey(property));
    if (!value) continue;
    try {
      properties_.WriteProperty(property, *value);
    } catch (const std::exception& e) {
      if (on_error_) on_error_(e);
    }
    // Reads the value back instead of keeping the file's text, because the save compares it with
    // what ReadProperty returns then. This happens even after a failed write.
    if (auto now = properties_.ReadProperty(property)) restored_.insert_or_assign(std::string(property), std::move(*now));
  }
  std::optional<WindowRect> pos;
  if (const auto norm = ini.Get(WindowStateSection, "NormPos")) pos = ParseRect(*norm);
  // An empty or inverted rectangle counts as no position: "100,100,100,400" has width 0.
  if (pos && (pos->Width() <= 0 || pos->Height() <= 0)) pos.reset();
  return pos;
}

bool FormStorage::SaveAtDestroy(const std::optional<WindowPlacement>& placement) {
  if (!active_ || ini_file_.empty()) return false;
  // The file is read afresh so that keys stored since the restore survive; an absent file starts
  // from empty text.
  const std::optional<std::string> old = files_.ReadFile(ini_file_);
  IniFile ini = IniFile::Parse(old ? *old : std::string());
  const std::string_view s = WindowStateSection;
  ini.Set(s, "FormVersion", "0");
  if (placement) {
    ini.Set(s, "Flags", std::to_string(placement->flags));
    ini.Set(s, "ShowCmd", std::to_string(placement->show_cmd));
    ini.Set(s, "PixelsPerInch", std::to_string(placement->pixels_per_inch));
    ini.Set(s, "MinMaxPos", FormatRect(placement->min_max));
    ini.Set(s, "NormPos", FormatRect(placement->normal));
  }
  for (const std::string_view property : StoredPropertyNames) {
    const auto value = properties_.ReadProperty(property);
    if (!value) continue;
    const std::string key = StoredPropertyKey(property);
    // A property the user left as it was restored keeps what the file holds
    // now: another copy of Veltrix may have stored its own since.
    const auto restored = restored_.find(property);
    // If "True" was restored and is still shown while the file now says "False", "False" stays. A
    // key that has gone from the file is written again.
    if (restored != restored_.end() && restored->second == *value && ini.Get(s, key)) continue;
    ini.Set(s, key, *value);
  }
  std::string text = ini.Serialize();
  if (old && *old == text) return true;
  return files_.WriteFile(ini_file_, text);
}

}  // namespace veltrix::app
