/*
 * Lists the family names of the fonts fontconfig knows, sorted and without duplicates.
 * ScreenFontNames gets the library's functions from a table filled on first use, queries the
 * fonts, copies their names and releases what the library handed out. When the library or its
 * configuration cannot be loaded, the list is empty.
 */
#include "machine/host/screen_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>

#include "machine/host/lazy_library.h"
#include "platform/platform.h"
#include "platform/registry/registry_text.h"

namespace veltrix::machine {

namespace {

// fontconfig, loaded when the fonts are first listed.
struct FontconfigFunctions {
  // decltype takes only the types from the header, so these members create no link-time need for
  // fontconfig.
  decltype(&FcInitLoadConfigAndFonts) init;
  decltype(&FcPatternCreate) pattern_create;
  decltype(&FcPatternDestroy) pattern_destroy;
  decltype(&FcObjectSetBuild) object_set_build;
  decltype(&FcObjectSetDestroy) object_set_destroy;
  decltype(&FcFontList) font_list;
  decltype(&FcPatternGetString) pattern_get_string;
  decltype(&FcFontSetDestroy) font_set_destroy;
  decltype(&FcConfigDestroy) config_destroy;
};

// One missing function is enough to make the whole table fail with PlatformError, so callers never
// see a partly filled one.
const FontconfigFunctions& Fontconfig() {
  static LazyLibrary library("libfontconfig.so.1");
  static const FontconfigFunctions functions{
      library.Function<decltype(FcInitLoadConfigAndFonts)>("FcInitLoadConfigAndFonts"),
      library.Function<decltype(FcPatternCreate)>("FcPatternCreate"),
      library.Function<decltype(FcPatternDestroy)>("FcPatternDestroy"),
      library.Function<decltype(FcObjectSetBuild)>("FcObjectSetBuild"),
      library.Function<decltype(FcObjectSetDestroy)>("FcObjectSetDestroy"),
      library.Function<decltype(FcFontList)>("FcFontList"),
      library.Function<decltype(FcPatternGetString)>("FcPatternGetString"),
      library.Function<decltype(FcFontSetDestroy)>("FcFontSetDestroy"),
      library.Function<decltype(FcConfigDestroy)>("FcConfigDestroy")};
  return functions;
}

}  // namespace

std::vector<std::string> ScreenFontNames() {
  std::vector<std::string> names;
  const FontconfigFunctions* fc = nullptr;
  try {
    fc = &Fontconfig();
  } catch (const platform::PlatformError&) {
    return names;  // without fontconfig there are no fonts to offer
  }
  // This configuration belongs to the caller and has to be destroyed below.
  FcConfig* config = fc->init();
  if (config == nullptr) return names;
  // A pattern without properties matches every font. The deleters are the functions looked up at
  // run time.
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(fc->pattern_create(), fc->pattern_destroy);
  // Names the one property wanted in the results; the null ends the variable argument list.
  std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(fc->object_set_build(FC_FAMILY, nullptr),
                                                                      fc->object_set_destroy);
  if (pattern && objects) {
    if (FcFontSet* set = fc->font_list(config, pattern.get(), objects.get())) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* family = nullptr;
        // Index 0 is the family's own name; further ones are translations.
        if (fc->pattern_get_string(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch && family != nullptr) {
          // The text belongs to the font set, so it is copied before the set is destroyed.
          names.emplace_back(reinterpret_cast<const char*>(family));
        }
      }
      fc->font_set_destroy(set);
    }
  }
  fc->config_destroy(config);
  // A family often comes up several times, once for regular and once for bold, say. Sorting puts
  // equal names side by side, which std::unique needs, as it drops only neighbours.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return registry::CompareNames(a, b) < 0; });
  // SameName must agree with CompareNames on which names are equal, or duplicates could end up
  // apart and stay in the list.
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::string& a, const std::string& b) { return registry::SameName(a, b); }),
              names.end());
  return names;
}

}  // namespace veltrix::machine
