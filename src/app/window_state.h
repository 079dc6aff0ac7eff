#pragma once
// The window-state file "Veltrix.ini": the main window's position and a fixed
// list of stored properties, all in the section "Setting". The storage is on
// while the window is first shown (it restores then) and again from closing
// on (it saves when the window goes away).
#include <array>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace veltrix::app {

inline constexpr std::string_view WindowStateFileName = "Veltrix.ini";
inline constexpr std::string_view WindowStateSection = "Setting";
inline constexpr int CsidlAppData = 0x1A;

// The stored properties, in the order they are saved and restored; each is
// kept under the key component + "_" + property ("pc1_ActivePage").
inline constexpr std::array<std::string_view, 22> StoredPropertyNames = {
    "ButtonBar.SectionIndex", "pc1.ActivePage",
    "CheckBox21.Checked", "CheckBox22.Checked", "CheckBox23.Checked", "CheckBox24.Checked",
    "CheckBox25.Checked", "CheckBox26.Checked", "CheckBox27.Checked", "CheckBox28.Checked",
    "CheckBox29.Checked", "CheckBox30.Checked", "CheckBox31.Checked", "CheckBox32.Checked",
    "CheckBox33.Checked", "CheckBox34.Checked",
    "ComboBox1.ItemIndex", "ledit6.Text",
    "loAll.Checked", "loCurrent.Checked", "loHidden.Checked",
    "Alwaysontop1.Checked",
};

std::string StoredPropertyKey(std::string_view property);

struct WindowRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool operator==(const WindowRect&) const = default;
};

// The window placement as saved; only `normal` is restored.
struct WindowPlacement {
  int flags = 0;
  int show_cmd = 1;  // shown normally
  int pixels_per_inch = 96;
  WindowRect min_max{-1, -1, -1, -1};
  WindowRect normal;
};

// The form's side of the stored properties: their values as text ("True",
// "12", a tab sheet's name, an edit's text).
class StoredProperties {
 public:
  virtual ~StoredProperties() = default;
  // nullopt when the form holds no such property (it is then not saved).
  virtual std::optional<std::string> ReadProperty(std::string_view property) = 0;
  virtual void WriteProperty(std::string_view property, const std::string& text) = 0;
};

class FormStorage {
 public:
  using ErrorSink = std::function<void(const std::exception&)>;

  FormStorage(platform::Files& files, StoredProperties& properties, ErrorSink on_error);

  void SetIniFileName(std::string path) { ini_file_ = std::move(path); }
  const std::string& IniFileName() const { return ini_file_; }
  bool Active() const { return active_; }

  // The window's first show: while the storage is on, puts back the stored
  // properties in their order and returns the saved position; then the
  // storage switches off, so later showings restore nothing. A property whose
  // restoring fails goes to the error sink and the rest still restore.
  std::optional<WindowRect> RestoreAtShow();
  // Closing switches the storage on again.
  void Activate() { active_ = true; }
  // When the window goes away: while on, writes the position (when given)
  // and the stored properties, keeping everything else the file holds. A
  // file that would not change is not written. False when the file cannot
  // be written.
  bool SaveAtDestroy(const std::optional<WindowPlacement>& placement);

 private:
  platform::Files& files_;
  StoredProperties& properties_;
  ErrorSink on_error_;
  std::string ini_file_;
  bool active_ = true;
  // The stored properties as the form held them once restored.
  std::map<std::string, std::string, std::less<>> restored_;
};

std::string FormatRect(const WindowRect& r);
std::optional<WindowRect> ParseRect(std::string_view text);

}  // namespace veltrix::app
