#include "font/Typeface.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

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

Typeface::Typeface(const std::string& file, unsigned emPixels) {
  if (file.empty() || FT_Init_FreeType(&library_) != 0) {
    library_ = nullptr;
    return;
  }
  if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) {
    face_ = nullptr;
    return;
  }
  if (FT_Set_Pixel_Sizes(face_, 0, emPixels) != 0) {
    FT_Done_Face(face_);
    face_ = nullptr;
  }
}

Typeface::~Typeface() {
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

}  // namespace font
