// A tiny built-in 5 x 7 pixel font for the texts painted into the default pictures.
#pragma once
#include <string_view>

#include "tools/media/RgbImage.h"

namespace media {

// Characters: A-Z, 0-9, space and ! , . - ' plus, as Windows-1252 bytes, the inverted exclamation
// mark (0xA1), N with tilde (0xD1) and O with acute (0xD3). Lower-case letters are drawn as capitals.
bool HasGlyph(char c);

// Accents of accented capitals stand this many font rows above the cell's top.
constexpr int kAccentRise = 3;

// Width in pixels of text drawn at the given scale (each font pixel a square of scale x scale, one
// empty font column between characters).
int TextWidth(std::string_view text, int scale);
constexpr int TextHeight(int scale) { return 7 * scale; }

// Paints text with the top-left corner of its cells at (x, y) (accents reach kAccentRise x scale
// higher); parts outside the picture are clipped. Asserts that every character has a glyph.
void DrawText(RgbImage& image, int x, int y, int scale, std::string_view text, Rgb colour);

}  // namespace media
