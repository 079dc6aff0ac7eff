#pragma once
// The skin setting `SkinFile` of the running program ("", "None", "Default"
// or a skin file's path) and the look it puts into effect.
#include <string>
#include <string_view>

#include "prefs/window_effects.h"

namespace veltrix::ui {
class Dialogs;
}

namespace veltrix::prefs {

inline constexpr std::string_view NoSkin = "None";
inline constexpr std::string_view DefaultSkin = "Default";
inline constexpr std::string_view SkinExtension = ".skn";

// The start-up rule: a skin file that exists is loaded when it reads as a
// skin; "None" removes the skin; anything else ("", "Default", a file that is
// gone or unreadable) gives the built-in skin.
void PutSkinIntoEffect(const std::string& skin_file, platform::Files& files, WindowEffects& effects);

class SkinSetting {
 public:
  SkinSetting(platform::Files* files, WindowEffects& effects, ui::Dialogs& dialogs)
      : files_(files), effects_(effects), dialogs_(dialogs) {}

  const std::string& File() const { return file_; }
  void Set(std::string file) { file_ = std::move(file); }
  WindowEffects& Effects() { return effects_; }

  // Puts the setting into effect by the start-up rule.
  void Restore();
  // A skin the user picks (the Settings page's list or browse button, a
  // dropped file): "None" removes the skin, "Default" gives the built-in one,
  // anything else is a skin file loaded at once. A file that is not a
  // readable skin gets an error message; the look and the setting stay as
  // they were, and the result is false.
  bool Pick(const std::string& setting);

 private:
  platform::Files* files_;
  WindowEffects& effects_;
  ui::Dialogs& dialogs_;
  std::string file_;
};

}  // namespace veltrix::prefs
