/*
 * Opens a library, then a face, then sizes it; a failed step leaves its handle null, so the
 * destructor releases just what is open.
 */
#include "font/Typeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace font {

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
  // The face goes first, as closing the library would free it too.
  if (face_) FT_Done_Face(face_);
  if (library_) FT_Done_FreeType(library_);
}

}  // namespace font
