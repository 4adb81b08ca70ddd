// One rendered character as glBitmap takes it.
#pragma once
#include <cstdint>
#include <vector>

#include "font/FreeTypeHandles.h"

namespace font {

struct GlyphBitmap {
  int Width = 0, Rows = 0;    // pixels; 0 x 0 for a blank glyph such as the space
  float XOrig = 0, YOrig = 0; // the raster position's place inside the bitmap, pixels from its bottom-left
  float XMove = 0;            // raster advance after drawing, pixels
  // Rows bottom-up, each (Width + 7) / 8 bytes with no padding (unpack alignment 1), most significant
  // bit leftmost.
  std::vector<uint8_t> Bits;
};

// Loads the character `code` from a sized face and renders it one bit per pixel. False when FreeType
// cannot load or render it; `glyph` is then blank with no advance.
bool RenderMonoGlyph(FT_Face face, unsigned long code, GlyphBitmap& glyph);

}  // namespace font
