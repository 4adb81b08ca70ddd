/*
 * Paints a flare by adding four coloured lights, each a function of the distance from the centre
 * and, for the rays, of the angle. Every term has fall as a factor, so the light runs out smoothly
 * at the reach instead of ending in a visible edge.
 */
#include <cassert>
#include <cmath>

#include "tools/media/MediaPictures.h"

namespace media {

RgbImage MakeFlare(int size) {
  assert(size >= 32);
  RgbImage image(size, size);
  const float n = float(size);
  const float reach = 0.47f * n;  // radius in pixels at which every term is 0
  const float centre = 0.5f * n;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = float(x) + 0.5f - centre, dy = float(y) + 0.5f - centre;
      const float r = std::sqrt(dx * dx + dy * dy) / reach;  // 0 at the centre, 1 at the reach
      if (r >= 1.0f) continue;  // stays black
      const float fall = 1.0f - r;
      const float core = std::exp(-(r * r) / 0.01f) * fall;
      const float halo = 0.6f * fall * fall * fall;
      const float angle = std::atan2(dy, dx);
      // The cosine's absolute value peaks each 60 degrees, which makes six rays; the power of 80
      // keeps them thin.
      const float rays = 0.75f * std::pow(std::fabs(std::cos(3.0f * angle)), 80.0f) * std::pow(fall, 1.5f);
      const float ringOffset = (r - 0.72f) / 0.05f;
      const float ring = 0.18f * std::exp(-ringOffset * ringOffset) * fall * 4.0f;
      Rgb c{0, 0, 0};
      c = {c.r + 255.0f * core, c.g + 255.0f * core, c.b + 255.0f * core};
      c = {c.r + 255.0f * halo, c.g + 170.0f * halo, c.b + 80.0f * halo};
      c = {c.r + 255.0f * rays, c.g + 232.0f * rays, c.b + 200.0f * rays};
      c = {c.r + 110.0f * ring, c.g + 150.0f * ring, c.b + 255.0f * ring};
      Store(image.At(x, y), c);
    }
  }
  return image;
}

}  // namespace media
