#include "tools/icon/IconPicture.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "tools/media/MediaPictures.h"

namespace icon {
namespace {

constexpr int kOversampling = 4;

// Premultiplied colour and coverage, each 0..1.
struct Premultiplied {
  float r = 0, g = 0, b = 0, a = 0;
};

// Whether pixel centre (px, py) lies in the square [x0, x0 + side) x [y0, y0 + side) with corners
// rounded to the given radius.
bool InRoundedSquare(float px, float py, float x0, float y0, float side, float radius) {
  const float u = px - x0, v = py - y0;
  if (u < 0 || v < 0 || u >= side || v >= side) return false;
  const float cu = std::clamp(u, radius, side - radius), cv = std::clamp(v, radius, side - radius);
  return (u - cu) * (u - cu) + (v - cv) * (v - cv) <= radius * radius;
}

}  // namespace

RgbaPicture DrawIcon(int size) {
  assert(size >= 16);
  const int canvasSize = size * kOversampling;
  const float c = float(canvasSize);
  std::vector<Premultiplied> canvas(size_t(canvasSize) * size_t(canvasSize));

  // The die: a face of side 0.70 of the icon in its lower left, in a dark rim so it stands out on light
  // panels too.
  const int dieSide = int(0.70f * c);
  const float dieX = 0.05f * c, dieY = 0.25f * c;
  const float rim = 0.03f * c, radius = 0.14f * float(dieSide);
  const media::RgbImage face = media::MakeDieFace(3, dieSide);
  for (int y = 0; y < canvasSize; ++y) {
    for (int x = 0; x < canvasSize; ++x) {
      const float px = float(x) + 0.5f, py = float(y) + 0.5f;
      Premultiplied& p = canvas[size_t(y) * size_t(canvasSize) + size_t(x)];
      if (InRoundedSquare(px, py, dieX, dieY, float(dieSide), radius)) {
        const uint8_t* f = face.At(int(px - dieX), int(py - dieY));
        p = {f[0] / 255.0f, f[1] / 255.0f, f[2] / 255.0f, 1.0f};
      } else if (InRoundedSquare(px, py, dieX - rim, dieY - rim, float(dieSide) + 2 * rim, radius + rim)) {
        p = {0.10f, 0.08f, 0.12f, 1.0f};
      }
    }
  }

  // The flare is light, added as the show adds it; where it falls on the transparent ground its
  // brightness becomes its coverage.
  const int flareSize = int(0.52f * c);
  const float flareX = 0.74f * c - 0.5f * float(flareSize), flareY = 0.26f * c - 0.5f * float(flareSize);
  const media::RgbImage flare = media::MakeFlare(flareSize);
  for (int fy = 0; fy < flareSize; ++fy) {
    for (int fx = 0; fx < flareSize; ++fx) {
      const int x = int(flareX) + fx, y = int(flareY) + fy;
      if (x < 0 || y < 0 || x >= canvasSize || y >= canvasSize) continue;
      const uint8_t* f = flare.At(fx, fy);
      Premultiplied& p = canvas[size_t(y) * size_t(canvasSize) + size_t(x)];
      p.r += f[0] / 255.0f;
      p.g += f[1] / 255.0f;
      p.b += f[2] / 255.0f;
      p.a = std::min(1.0f, std::max({p.a, p.r, p.g, p.b}));
      p.r = std::min(p.r, p.a);
      p.g = std::min(p.g, p.a);
      p.b = std::min(p.b, p.a);
    }
  }

  RgbaPicture picture;
  picture.size = size;
  picture.pixels.resize(size_t(size) * size_t(size) * 4);
  constexpr float kSamples = float(kOversampling * kOversampling);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      Premultiplied sum;
      for (int sy = 0; sy < kOversampling; ++sy) {
        for (int sx = 0; sx < kOversampling; ++sx) {
          const Premultiplied& p =
              canvas[size_t(y * kOversampling + sy) * size_t(canvasSize) + size_t(x * kOversampling + sx)];
          sum = {sum.r + p.r, sum.g + p.g, sum.b + p.b, sum.a + p.a};
        }
      }
      uint8_t* out = &picture.pixels[(size_t(y) * size_t(size) + size_t(x)) * 4];
      const float a = sum.a / kSamples;
      const auto straight = [&](float premultipliedSum) {
        return a > 0 ? uint8_t(std::lrint(std::min(1.0f, premultipliedSum / kSamples / a) * 255.0f)) : uint8_t(0);
      };
      out[0] = straight(sum.r);
      out[1] = straight(sum.g);
      out[2] = straight(sum.b);
      out[3] = uint8_t(std::lrint(a * 255.0f));
    }
  }
  return picture;
}

}  // namespace icon
