// Anti-aliased filled shapes on an RgbImage. Coordinates are in pixels with (0, 0) the top-left corner
// of the top-left pixel, so pixel (x, y) covers [x, x+1) x [y, y+1); shapes are clipped to the picture.
#pragma once
#include "tools/media/RgbImage.h"

namespace media {

// A disc of radius r (pixels) around (cx, cy), blended over the picture with the given opacity 0..1.
void FillDisc(RgbImage& image, float cx, float cy, float r, Rgb colour, float opacity = 1.0f);

// A triangle with corners in any order, coverage from 4 x 4 samples per pixel.
void FillTriangle(RgbImage& image, float x0, float y0, float x1, float y1, float x2, float y2, Rgb colour);

// An axis-aligned rectangle [x0, x1) x [y0, y1) in whole pixels.
void FillRect(RgbImage& image, int x0, int y0, int x1, int y1, Rgb colour);

}  // namespace media
