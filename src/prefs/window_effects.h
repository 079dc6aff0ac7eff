#pragma once
// Where the program's look and behaviour go: the window puts the skin and the
// preferences into effect; a front end without a window takes them silently.
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace veltrix::prefs {

class WindowEffects {
 public:
  virtual ~WindowEffects() = default;
  virtual void RemoveSkin() = 0;  // the plain platform look
  virtual void ApplyBuiltInSkin() = 0;
  // A skin file of the machine (path in Windows form) whose text has passed
  // CheckSkinText; false when the window cannot draw it, and the look stays
  // as it was.
  virtual bool LoadSkinFile(const std::string& path) = 0;
  virtual void SetMinimizeToTray(bool on) = 0;
  virtual void SetHintsActive(bool on) = 0;
  // Translucency at `level` (50..250, 255 opaque) when on.
  virtual void SetTransparency(bool on, int level) = 0;
  virtual void SetFadeIn(bool on) = 0;
  // A page header image; nullptr leaves it empty.
  virtual void SetPageImage(std::string_view image, const platform::IconImage* icon) = 0;
};

// A front end without a window (veltrix-cli): the look has nowhere to go.
class NoWindowEffects : public WindowEffects {
 public:
  void RemoveSkin() override {}
  void ApplyBuiltInSkin() override {}
  bool LoadSkinFile(const std::string&) override { return true; }
  void SetMinimizeToTray(bool) override {}
  void SetHintsActive(bool) override {}
  void SetTransparency(bool, int) override {}
  void SetFadeIn(bool) override {}
  void SetPageImage(std::string_view, const platform::IconImage*) override {}
};

}  // namespace veltrix::prefs
