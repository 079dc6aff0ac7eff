/*
 * Lists the font families fontconfig knows, sorted and without repeats by the registry's name
 * comparison; the list is empty when fontconfig cannot load its configuration.
 */
#include "platform/machine/screen_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

#include "platform/registry/registry_text.h"

namespace veltrix::machine {

std::vector<std::string> ScreenFontNames() {
  std::vector<std::string> names;
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (config == nullptr) return names;
  // An empty pattern matches every font, and the object set asks for the family alone.
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(FcObjectSetBuild(FC_FAMILY, nullptr),
                                                                      FcObjectSetDestroy);
  if (pattern && objects) {
    if (FcFontSet* set = FcFontList(config, pattern.get(), objects.get())) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        // Index 0 is the family's own name; further ones are translations.
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr) {
          // `family` points into the font set, so the name is copied before the set is destroyed.
          names.emplace_back(reinterpret_cast<const char*>(family));
        }
      }
      FcFontSetDestroy(set);
    }
  }
  FcConfigDestroy(config);
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return registry::CompareNames(a, b) < 0; });
  // std::unique drops only neighbours, so the sort must come first and place names that SameName
  // holds equal side by side.
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::string& a, const std::string& b) { return registry::SameName(a, b); }),
              names.end());
  return names;
}

}  // namespace veltrix::machine
