// Finding and opening the text typeface: the font's file (font/TypefaceFile.h) and a FreeType face sized
// in pixels.
#pragma once
#include <string>

#include "font/FreeTypeHandles.h"
#include "font/TypefaceFile.h"

namespace font {

// A FreeType face with a library of its own, open for the object's life. Face() is null when the file
// cannot be opened as a font or cannot be set to the size.
class Typeface {
 public:
  // emPixels: the em height in pixels (18 gives what a GDI height of -18 gives).
  Typeface(const std::string& file, unsigned emPixels);
  ~Typeface();
  Typeface(const Typeface&) = delete;
  Typeface& operator=(const Typeface&) = delete;

  FT_Face Face() const { return face_; }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
};

}  // namespace font
