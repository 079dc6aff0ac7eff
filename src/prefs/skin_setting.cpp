/*
 * Checks skin files and puts the chosen look into effect. Restore applies the stored setting and
 * falls back to the built-in skin without a message, while Pick reports a bad file to the user and
 * stores the setting just when it succeeds.
 */
#include "prefs/skin_setting.h"

#include <optional>

#include "prefs/skin_text.h"
#include "ui/dialogs.h"

namespace veltrix::prefs {
namespace {

// Empty when the file at `path` reads as a skin; otherwise why not.
std::string SkinFileProblem(platform::Files& files, const std::string& path) {
  const auto attributes = files.Attributes(path);
  if (!attributes) return "the file does not exist";
  if (*attributes & platform::Attr::Directory) return "it is a folder";
  const std::optional<std::string> text = files.ReadFile(path);
  if (!text) return "the file cannot be read";
  // An empty result from the text check means the skin is accepted.
  return CheckSkinText(*text);
}

}  // namespace

void PutSkinIntoEffect(const std::string& skin_file, platform::Files& files, WindowEffects& effects) {
  // The conditions run left to right, so the window loads a file only after its text has passed; a
  // failure at any step falls through to the choice below.
  if (!skin_file.empty() && files.Attributes(skin_file) && SkinFileProblem(files, skin_file).empty() &&
      effects.LoadSkinFile(skin_file))
    return;
  if (skin_file == NoSkin) {
    effects.RemoveSkin();
  } else {
    effects.ApplyBuiltInSkin();
  }
}

void SkinSetting::Restore() {
  if (files_) {
    PutSkinIntoEffect(file_, *files_, effects_);
  } else if (file_ == NoSkin) {
    // Without file access a skin path cannot be checked, so anything but "None" gets the built-in
    // skin.
    effects_.RemoveSkin();
  } else {
    effects_.ApplyBuiltInSkin();
  }
}

bool SkinSetting::Pick(const std::string& setting) {
  if (setting == NoSkin) {
    effects_.RemoveSkin();
  } else if (setting == DefaultSkin) {
    effects_.ApplyBuiltInSkin();
  } else {
    std::string problem = files_ ? SkinFileProblem(*files_, setting) : "the file cannot be read";
    if (problem.empty() && !effects_.LoadSkinFile(setting)) problem = "the window cannot draw its style rules";
    if (!problem.empty()) {
      ui::ShowMessageBox(dialogs_, "\"" + setting + "\" is not a readable skin: " + problem + ". The current look is kept.",
                         ui::MessageKind::Error, ui::MessageButtons::Ok);
      return false;
    }
  }
  // Reached after the look was applied; the failing branch returned earlier and left file_
  // unchanged.
  file_ = setting;
  return true;
}

}  // namespace veltrix::prefs
