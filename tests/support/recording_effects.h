/*
 * Turns each request to the window into a short line in one shared log, so a test can compare what
 * was asked and in which order. Page images are the exception: they are counted, and logged only
 * when they come with an icon.
 */
#pragma once
// Window effects that write down what the window was asked to do.
#include <string>
#include <vector>

#include "prefs/window_effects.h"

namespace veltrix::testing {

class RecordingEffects : public prefs::WindowEffects {
 public:
  std::vector<std::string> log;
  int images = 0;
  bool draws_skins = true;  // false: the window refuses every skin file

  void RemoveSkin() override { log.push_back("skin none"); }
  void ApplyBuiltInSkin() override { log.push_back("skin built-in"); }
  bool LoadSkinFile(const std::string& path) override {
    // A refused skin leaves no line, so the log holds only skins that were accepted.
    if (draws_skins) log.push_back("skin " + path);
    return draws_skins;
  }
  void SetMinimizeToTray(bool on) override { log.push_back(std::string("tray ") + (on ? "on" : "off")); }
  void SetHintsActive(bool on) override { log.push_back(std::string("hints ") + (on ? "on" : "off")); }
  void SetTransparency(bool on, int level) override {
    // The level is logged even when transparency is off: off with level 200 gives "alpha off 200".
    log.push_back(std::string("alpha ") + (on ? "on " : "off ") + std::to_string(level));
  }
  void SetFadeIn(bool on) override { log.push_back(std::string("fade ") + (on ? "on" : "off")); }
  void SetPageImage(std::string_view image, const platform::IconImage* icon) override {
    if (icon) log.push_back("icon " + std::string(image));
    ++images;
  }
};

}  // namespace veltrix::testing
