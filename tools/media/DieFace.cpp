/*
 * Paints a die face in two passes: an ivory ground darkened towards the corners and along the rim,
 * then the pips blended over it. PipCentres gives the layout as fractions of the side and
 * MakeDieFace scales it to pixels, so the proportions follow the size. Distances are measured from
 * pixel centres, hence the 0.5 added to x and y.
 */
#include <algorithm>
#include <cassert>
#include <cmath>
#include <utility>
#include <vector>

#include "tools/media/MediaPictures.h"

namespace media {
namespace {

// Pip centres in units of the face's side, y downwards.
std::vector<std::pair<float, float>> PipCentres(int pips) {
  constexpr float lo = 0.25f, mid = 0.5f, hi = 0.75f;
  switch (pips) {
    case 1: return {{mid, mid}};
    case 2: return {{lo, lo}, {hi, hi}};
    case 3: return {{lo, lo}, {mid, mid}, {hi, hi}};
    case 4: return {{lo, lo}, {hi, lo}, {lo, hi}, {hi, hi}};
    case 5: return {{lo, lo}, {hi, lo}, {mid, mid}, {lo, hi}, {hi, hi}};
    case 6: return {{lo, lo}, {lo, mid}, {lo, hi}, {hi, lo}, {hi, mid}, {hi, hi}};
    default: return {};
  }
}

}  // namespace

RgbImage MakeDieFace(int pips, int size) {
  assert(pips >= 1 && pips <= 6);
  assert(size >= 32);
  RgbImage image(size, size);
  const float n = float(size);
  const float bevel = 0.06f * n;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      const float cu = px / n - 0.5f, cv = py / n - 0.5f;
      const float edge = std::min(std::min(px, n - px), std::min(py, n - py));
      const float shade = 1.0f - 0.12f * (cu * cu + cv * cv) * 2.0f;
      // Within the bevel the factor climbs linearly from 0.84 at the border to 1. At size 256 the
      // bevel is 15.36 pixels wide, and half way in the factor is 0.92.
      const float rim = edge < bevel ? 0.84f + 0.16f * (edge / bevel) : 1.0f;
      Store(image.At(x, y), Scale(Rgb{246.0f, 241.0f, 228.0f}, shade * rim));
    }
  }
  const bool single = pips == 1;
  const float radius = (single ? 0.13f : 0.085f) * n;
  const Rgb deep = single ? Rgb{150.0f, 12.0f, 28.0f} : Rgb{24.0f, 24.0f, 34.0f};
  const Rgb lit = single ? Rgb{190.0f, 30.0f, 45.0f} : Rgb{70.0f, 70.0f, 84.0f};
  for (const auto& [u, v] : PipCentres(pips)) {
    const float cx = u * n, cy = v * n;
    // The box reaches 2 pixels past the radius to hold the soft edge, and is cut to the picture so
    // that At stays in range.
    const int x0 = std::max(0, int(cx - radius - 2)), x1 = std::min(size - 1, int(cx + radius + 2));
    const int y0 = std::max(0, int(cy - radius - 2)), y1 = std::min(size - 1, int(cy + radius + 2));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
        const float d = std::sqrt(dx * dx + dy * dy);
        // Fades over one pixel: full at radius - 0.5, half at the radius, none at radius + 0.5.
        const float coverage = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
        // A dimple: lit on the lower right inside, as if the light came from the upper left.
        const float light = std::clamp((dx + dy) / (2.0f * radius) + 0.3f, 0.0f, 1.0f);
        BlendOver(image.At(x, y), Mix(deep, lit, light * light), coverage);
      }
    }
  }
  return image;
}

}  // namespace media
