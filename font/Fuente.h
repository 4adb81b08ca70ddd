// Screen-space text over the OpenGL scene from one bitmap display list per character of a bold,
// 18-pixel Arial-compatible typeface.
#pragma once
#include <GL/gl.h>

#include <cstdint>
#include <string>

#include "font/FreeTypeHandles.h"
#include "platform/Desktop.h"

namespace font {

// TFuente: the show's bitmap font ("fuente" is Spanish for font).
class TFuente {
 public:
  // First of 224 consecutive lists: list ListBase + (c - 32) draws the Windows-1252 character with code c
  // (32 to 255) and advances the raster position by its width; the codes the page leaves undefined
  // (0x81, 0x8D, 0x8F, 0x90, 0x9D) have empty lists. The lists are never deleted; they end with the context.
  GLuint ListBase = 0;
  // Text colour, each 0 to 1; set directly by the user before TextOut.
  float Red = 1.0f, Green = 0.8f, Blue = 0.7f, Alpha = 1.0f;

  // Builds the glyph lists; needs a current OpenGL context. When no typeface is found or FreeType fails,
  // the lists stay empty and TextOut draws nothing; nothing is shown to the user.
  TFuente();

  // Finds the typeface ("Arial:bold" through fontconfig), opens it at an em of 18 pixels and hands it to
  // MakeGlyphLists (a null face when that fails).
  void SetupTypeface();

  // Allocates the 224 lists and compiles one glBitmap list per code 32 to 255 from `face`, already sized:
  // codes 32 to 127 by their own value, 128 to 255 by their Windows-1252 character's Unicode code point.
  // A null face, or a character FreeType cannot render, leaves its lists empty.
  void MakeGlyphLists(FT_Face face);

  // Draws `text` (Windows-1252 codes; those below 32 name no glyph) with its first raster position at (X, Y),
  // pixels from the bottom-left of the desktop, in the font colour. A start point outside the view skips
  // the whole string. Expects the modelview matrix mode; leaves both matrices, depth testing, 2D
  // texturing, lighting and the list base as they were, the modelview mode selected and the current
  // colour set to the font colour.
  // The text projection is glOrtho(0, desktop.Right, 0, desktop.Bottom); this form reads the desktop
  // rectangle (platform::GetDesktopRect) in every call.
  void TextOut(int32_t X, int32_t Y, const std::string& text);
  // The same with the rectangle given: a frame drawn for a target other than the desktop.
  void TextOut(int32_t X, int32_t Y, const std::string& text, const platform::Rect& desktop);
};

}  // namespace font
