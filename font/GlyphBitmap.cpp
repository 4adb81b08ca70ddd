/*
 * Renders a character with FreeType and repacks it for glBitmap, turning the row order round and
 * dropping row padding.
 */
#include "font/GlyphBitmap.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <cstring>

namespace font {

bool RenderMonoGlyph(FT_Face face, unsigned long code, GlyphBitmap& glyph) {
  glyph = {};
  if (FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO) != 0) return false;
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  const bool blank = bitmap.rows == 0 || bitmap.width == 0;
  // The row copy below assumes eight pixels to a byte; a blank glyph has no rows to copy, so its
  // mode does not matter.
  if (!blank && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;

  glyph.Width = int(bitmap.width);
  glyph.Rows = int(bitmap.rows);
  glyph.XOrig = float(-slot->bitmap_left);
  // Rows below the baseline: 14 rows with a top of 11 give 3.
  glyph.YOrig = float(glyph.Rows - slot->bitmap_top);
  // The advance is in 64ths of a pixel: 640 is 10 pixels.
  glyph.XMove = float(slot->advance.x) / 64.0f;

  // Rounded up to whole bytes: 9 pixels take 2.
  const size_t rowBytes = (size_t(glyph.Width) + 7) / 8;
  glyph.Bits.resize(rowBytes * size_t(glyph.Rows));
  // FreeType's rows lie top row first in memory (bottom row first when the pitch is negative).
  for (int fromTop = 0; fromTop < glyph.Rows; ++fromTop) {
    const int memoryRow = bitmap.pitch >= 0 ? fromTop : glyph.Rows - 1 - fromTop;
    const uint8_t* source = bitmap.buffer + ptrdiff_t(memoryRow) * std::abs(bitmap.pitch);
    std::memcpy(glyph.Bits.data() + size_t(glyph.Rows - 1 - fromTop) * rowBytes, source, rowBytes);
  }
  return true;
}

}  // namespace font
