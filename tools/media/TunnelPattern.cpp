#include <cassert>
#include <cmath>
#include <numbers>

#include "tools/media/MediaPictures.h"

namespace media {

RgbImage MakeTunnelPattern(int size) {
  assert(size >= 16 && size % 16 == 0);
  RgbImage image(size, size);
  const float n = float(size);
  const float cell = n / 16.0f;  // panel size in pixels: 16 panels around, 8 along
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float u = (float(x) + 0.5f) / n;  // around the tunnel
      const float v = (float(y) + 0.5f) / n;  // along it
      // Four helical bands making one turn along the texture: integer factors keep it seamless.
      const float phase = 4.0f * u + v;
      const float band = std::pow(0.5f + 0.5f * std::cos(2.0f * std::numbers::pi_v<float> * phase), 3.0f);
      // Distances in pixels to the nearest panel lines.
      const float gx = std::fmod(float(x) + 0.5f, cell);
      const float gy = std::fmod(float(y) + 0.5f, 2.0f * cell);
      const float dx = std::fmin(gx, cell - gx);
      const float dy = std::fmin(gy, 2.0f * cell - gy);
      const float line = std::fmax(0.0f, 1.0f - std::fmin(dx, dy) / 1.5f);
      const float rivet = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy) / 3.0f);
      Rgb c{36.0f, 8.0f, 18.0f};
      c = Mix(c, Rgb{255.0f, 176.0f, 92.0f}, band);
      c = Mix(c, Rgb{210.0f, 215.0f, 255.0f}, 0.7f * line);
      c = Mix(c, Rgb{255.0f, 255.0f, 255.0f}, rivet);
      Store(image.At(x, y), c);
    }
  }
  return image;
}

}  // namespace media
