#include "font/TypefaceFile.h"

#include <fontconfig/fontconfig.h>

namespace font {

// A configuration of our own, loaded for the one look-up and destroyed after it, so that fontconfig keeps
// nothing for the rest of the run (its shared default configuration is freed only by FcFini).
std::string FindTypefaceFile(const std::string& pattern) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return {};
  FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
  if (!wanted) {
    FcConfigDestroy(config);
    return {};
  }
  std::string file;
  if (FcConfigSubstitute(config, wanted, FcMatchPattern)) {
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(config, wanted, &result)) {
      FcChar8* path = nullptr;
      if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
        file = reinterpret_cast<const char*>(path);
      FcPatternDestroy(match);
    }
  }
  FcPatternDestroy(wanted);
  FcConfigDestroy(config);
  return file;
}

}  // namespace font
