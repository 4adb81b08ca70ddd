/*
 * Fills shapes by first cutting a bounding box to the picture, then working out for each pixel in
 * it how much the shape covers. Discs derive coverage from the distance to the rim, triangles from
 * edge tests and samples, while rectangles have whole-pixel edges and need no blending. A shape
 * wholly outside the picture gives an empty range, so its loops do nothing.
 */
#include "tools/media/Shapes.h"

#include <algorithm>
#include <cmath>

namespace media {

void FillDisc(RgbImage& image, float cx, float cy, float r, Rgb colour, float opacity) {
  const int x0 = std::max(0, int(std::floor(cx - r - 1)));
  const int x1 = std::min(image.width - 1, int(std::ceil(cx + r + 1)));
  const int y0 = std::max(0, int(std::floor(cy - r - 1)));
  const int y1 = std::min(image.height - 1, int(std::ceil(cy + r + 1)));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      const float dx = float(x) + 0.5f - cx;
      const float dy = float(y) + 0.5f - cy;
      // Coverage falls from 1 to 0 across one pixel centred on the rim: with r = 3, a pixel centre
      // 3.2 away gets 0.3. The box's extra pixel on each side leaves room for this.
      const float coverage = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      BlendOver(image.At(x, y), colour, coverage * opacity);
    }
  }
}

namespace {

// Twice the signed area of (a, b, p): positive on one side of the edge a->b.
float Edge(float ax, float ay, float bx, float by, float px, float py) {
  return (bx - ax) * (py - ay) - (by - ay) * (px - ax);
}

}  // namespace

void FillTriangle(RgbImage& image, float x0, float y0, float x1, float y1, float x2, float y2, Rgb colour) {
  // Swapping two corners makes the signed area non-negative, which the inside test relies on when
  // it wants all three edge values >= 0.
  if (Edge(x0, y0, x1, y1, x2, y2) < 0) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int minX = std::max(0, int(std::floor(std::min({x0, x1, x2}))));
  const int maxX = std::min(image.width - 1, int(std::ceil(std::max({x0, x1, x2}))));
  const int minY = std::max(0, int(std::floor(std::min({y0, y1, y2}))));
  const int maxY = std::min(image.height - 1, int(std::ceil(std::max({y0, y1, y2}))));
  const auto inside = [&](float px, float py) {
    return Edge(x0, y0, x1, y1, px, py) >= 0 && Edge(x1, y1, x2, y2, px, py) >= 0 &&
           Edge(x2, y2, x0, y0, px, py) >= 0;
  };
  for (int y = minY; y <= maxY; ++y) {
    for (int x = minX; x <= maxX; ++x) {
      const float fx = float(x), fy = float(y);
      // A pixel whose four corners are inside is covered whole (the triangle is convex); one whose
      // four corners lie outside the same edge is not covered at all.
      const float ex[4] = {fx, fx + 1, fx, fx + 1};
      const float ey[4] = {fy, fy, fy + 1, fy + 1};
      int cornersIn = 0;
      bool missed = false;
      for (int edge = 0; edge < 3 && !missed; ++edge) {
        const float ax = edge == 0 ? x0 : edge == 1 ? x1 : x2, ay = edge == 0 ? y0 : edge == 1 ? y1 : y2;
        const float bx = edge == 0 ? x1 : edge == 1 ? x2 : x0, by = edge == 0 ? y1 : edge == 1 ? y2 : y0;
        int outside = 0;
        for (int k = 0; k < 4; ++k) outside += Edge(ax, ay, bx, by, ex[k], ey[k]) < 0;
        // Only a quick rejection: a pixel near a sharp corner can lie outside without failing
        // here, and then simply scores no hits.
        missed = outside == 4;
      }
      if (missed) continue;
      for (int k = 0; k < 4; ++k) cornersIn += inside(ex[k], ey[k]);
      if (cornersIn == 4) {
        Store(image.At(x, y), colour);
        continue;
      }
      // Zero corners inside doesn't mean empty, as a thin tip may cross the pixel between them, so
      // the samples decide: 6 hits of 16 blend at 0.375.
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          if (inside(fx + (float(sx) + 0.5f) * 0.25f, fy + (float(sy) + 0.5f) * 0.25f)) ++hits;
        }
      }
      BlendOver(image.At(x, y), colour, float(hits) / 16.0f);
    }
  }
}

void FillRect(RgbImage& image, int x0, int y0, int x1, int y1, Rgb colour) {
  // Limits that end up reversed or equal after clamping paint nothing.
  x0 = std::max(x0, 0);
  y0 = std::max(y0, 0);
  x1 = std::min(x1, image.width);
  y1 = std::min(y1, image.height);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) Store(image.At(x, y), colour);
  }
}

}  // namespace media
