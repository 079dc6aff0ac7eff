#pragma once
// The program's preferences as stored under ProductKey, and how they take
// effect in the window.
#include <optional>

#include "platform/registry/registry_types.h"
#include "prefs/window_effects.h"

namespace veltrix::registry {
class RegistrySession;
}

namespace veltrix::prefs {

struct Preferences {
  bool minimize_to_tray = false;
  bool show_hints = false;
  bool alpha_blend = false;
  bool animation = false;
  std::optional<double> opacity;  // nothing when "Opacity" is missing
};

inline constexpr double OpacityMin = 50;
inline constexpr double OpacityMax = 250;
inline constexpr double OpacityInitial = 200;

// Missing flags read as off. The key is created when missing; when it cannot
// be opened everything reads as missing. Raises ERegistryException for a
// value of the wrong type.
Preferences ReadPreferences(registry::RegistrySession& reg);
// How each preference's write meets another program's change meanwhile.
struct PreferenceIntents {
  registry::WriteIntent minimize_to_tray, show_hints, alpha_blend, animation, opacity;
};
// Written on Apply; the opacity is written as the spin edit holds it.
void WritePreferences(registry::RegistrySession& reg, const Preferences& prefs, const PreferenceIntents& intents);
// Tray, hints, transparency (a missing opacity counts as the initial 200,
// clamped to 50..250 and rounded), fade-in, in this order.
void ApplyPreferences(const Preferences& prefs, WindowEffects& effects);

}  // namespace veltrix::prefs
