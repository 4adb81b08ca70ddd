// An 8-bit RGB picture in memory, the common canvas of the media generators.
#pragma once
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace media {

struct Rgb {
  float r = 0, g = 0, b = 0;  // 0 black, 255 full; values outside are clamped when stored
};

// width x height pixels of 3 bytes R, G, B; the first row is the TOP row of the picture (the order
// JPEG and the file writers take), rows without gaps.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  RgbImage(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h) * 3, 0) {
    assert(w > 0 && h > 0);
  }
  // Takes over w x h x 3 bytes of pixels.
  RgbImage(int w, int h, std::vector<uint8_t>&& px) : width(w), height(h), pixels(std::move(px)) {
    assert(w > 0 && h > 0 && pixels.size() == size_t(w) * size_t(h) * 3);
  }

  uint8_t* At(int x, int y) {
    assert(x >= 0 && x < width && y >= 0 && y < height);
    return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
  }
  const uint8_t* At(int x, int y) const {
    assert(x >= 0 && x < width && y >= 0 && y < height);
    return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 3];
  }
};

// A channel value in 0..255, truncated toward zero after clamping.
inline uint8_t ToByte(float v) {
  if (!(v > 0.0f)) return 0;  // also NaN
  if (v >= 255.0f) return 255;
  return uint8_t(v);
}

inline void Store(uint8_t* px, Rgb c) {
  px[0] = ToByte(c.r);
  px[1] = ToByte(c.g);
  px[2] = ToByte(c.b);
}

// Mixes c over the pixel with coverage a in 0..1 (0 leaves it, 1 replaces it).
inline void BlendOver(uint8_t* px, Rgb c, float a) {
  if (a <= 0.0f) return;
  if (a > 1.0f) a = 1.0f;
  px[0] = ToByte(px[0] + (c.r - px[0]) * a);
  px[1] = ToByte(px[1] + (c.g - px[1]) * a);
  px[2] = ToByte(px[2] + (c.b - px[2]) * a);
}

inline Rgb Mix(Rgb a, Rgb b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

inline Rgb Scale(Rgb a, float k) { return {a.r * k, a.g * k, a.b * k}; }

}  // namespace media
