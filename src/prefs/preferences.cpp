/*
 * Reads and writes the preferences under ProductKey and applies them to the window. Both registry
 * functions select CurrentUser before opening the key, since the open depends on the session's
 * current root. Reading keeps a missing opacity apart from a stored number; writing and applying
 * replace it with 200.
 */
#include "prefs/preferences.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/registry/key_paths.h"
#include "platform/registry/registry_helpers.h"
#include "platform/registry/registry_session.h"

namespace veltrix::prefs {
namespace {

constexpr std::string_view kMinimizeToTray = "MinimizeToTray";
constexpr std::string_view kShowHints = "ShowHints";
constexpr std::string_view kAlphaBlend = "AlphaBlend";
constexpr std::string_view kAnimation = "Animation";
constexpr std::string_view kOpacity = "Opacity";

}  // namespace

Preferences ReadPreferences(registry::RegistrySession& reg) {
  Preferences prefs;
  reg.SetRootKey(registry::Root::CurrentUser);
  if (!reg.OpenKey(registry::ProductKey, true)) return prefs;
  registry::UsingOpenKey(reg, [&] {
    prefs.minimize_to_tray = registry::ReadFlagValue(reg, kMinimizeToTray);
    prefs.show_hints = registry::ReadFlagValue(reg, kShowHints);
    prefs.alpha_blend = registry::ReadFlagValue(reg, kAlphaBlend);
    prefs.animation = registry::ReadFlagValue(reg, kAnimation);
    // ReadFloat runs just for a value that exists, so a missing one stays nullopt.
    if (reg.ValueExists(kOpacity)) prefs.opacity = reg.ReadFloat(kOpacity);
  });
  return prefs;
}

void WritePreferences(registry::RegistrySession& reg, const Preferences& prefs, const PreferenceIntents& intents) {
  reg.SetRootKey(registry::Root::CurrentUser);
  if (!reg.OpenKey(registry::ProductKey, true)) return;
  registry::UsingOpenKey(reg, [&] {
    auto flag = [&](std::string_view name, bool on, registry::WriteIntent intent) {
      // The scope ends with each call, so one flag's intent does not carry over to the next write.
      registry::IntentScope scope(reg, intent);
      reg.WriteBool(name, on);
    };
    flag(kMinimizeToTray, prefs.minimize_to_tray, intents.minimize_to_tray);
    flag(kShowHints, prefs.show_hints, intents.show_hints);
    flag(kAlphaBlend, prefs.alpha_blend, intents.alpha_blend);
    flag(kAnimation, prefs.animation, intents.animation);
    registry::IntentScope scope(reg, intents.opacity);
    // The number is stored unclamped; the limits are applied in ApplyPreferences.
    reg.WriteFloat(kOpacity, prefs.opacity.value_or(OpacityInitial));
  });
}

void ApplyPreferences(const Preferences& prefs, WindowEffects& effects) {
  effects.SetMinimizeToTray(prefs.minimize_to_tray);
  effects.SetHintsActive(prefs.show_hints);
  double level = prefs.opacity.value_or(OpacityInitial);
  // std::clamp would let a NaN through, because its comparisons are all false, and llround has no
  // valid result for one.
  if (std::isnan(level)) level = OpacityInitial;
  // Clamping first keeps the rounded value in range: 300 gives 250, 49.7 gives 50, and 200.5
  // rounds to 201.
  level = std::clamp(level, OpacityMin, OpacityMax);
  effects.SetTransparency(prefs.alpha_blend, static_cast<int>(std::llround(level)));
  effects.SetFadeIn(prefs.animation);
}

}  // namespace veltrix::prefs
