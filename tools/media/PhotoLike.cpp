/*
 * Paints a landscape from a seed. MakePhotoLikeRgb first draws the scene's parameters from one
 * Rng, then tabulates what depends on the column, then shades pixel by pixel, choosing a layer for
 * each and adding vignette and grain, and last draws trees and houses on the finished picture.
 * Positions are in picture heights, so the scene scales with the size. The Rng is used in
 * sequence: adding, removing or moving a draw changes everything drawn after it.
 */
#include "tools/media/PhotoLike.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <utility>

#include "tools/media/RgbImage.h"
#include "tools/media/Rng.h"
#include "tools/media/Shapes.h"

namespace {

using media::Mix;
using media::Rgb;
using media::Rng;
using media::Scale;

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// The colours of one time of day or season, 0 to 255 per channel, in the order the kLights rows
// list them.
struct Light {
  Rgb skyTop, skyHorizon, sun, far, near, ground, tree;
  float sunGlow;  // strength of the glow around the sun, 0..1
  bool stars;
};

// Indexed by seed % 5, so the order of the rows decides which light a seed gets.
constexpr Light kLights[5] = {
    // noon
    {{38, 98, 196}, {172, 206, 240}, {255, 252, 235}, {96, 116, 146}, {74, 128, 64}, {92, 148, 62}, {30, 78, 36},
     0.35f, false},
    // sunset
    {{46, 38, 108}, {252, 148, 70}, {255, 224, 150}, {88, 56, 92}, {62, 44, 62}, {52, 38, 42}, {24, 18, 24},
     0.8f, false},
    // dawn
    {{88, 120, 192}, {250, 204, 192}, {255, 242, 210}, {128, 116, 156}, {104, 124, 112}, {126, 134, 104},
     {40, 62, 50}, 0.55f, false},
    // snow
    {{116, 148, 190}, {226, 232, 242}, {255, 255, 246}, {196, 206, 224}, {226, 232, 244}, {240, 243, 250},
     {32, 72, 54}, 0.3f, false},
    // night
    {{4, 8, 30}, {38, 50, 100}, {236, 236, 218}, {22, 26, 48}, {16, 20, 32}, {22, 26, 34}, {6, 10, 12},
     0.25f, true},
};

// A wavy line: the sum of three sines of the horizontal position X (in picture heights).
struct Ridge {
  float base;  // mean height, in picture heights from the top
  float amplitude[3], frequency[3], phase[3];

  // The height of the line at X. Y runs downwards, so a larger value is lower in the picture.
  float At(float X) const {
    float v = base;
    for (int i = 0; i < 3; ++i) v += amplitude[i] * std::sin(frequency[i] * X + phase[i]);
    return v;
  }
};

// Each further sine has about half the amplitude and four times the frequency, which puts small
// bumps on broad hills. With roughness 0.08 and a draw of 0.5 each time, the amplitudes are 0.04,
// 0.02 and 0.01.
Ridge MakeRidge(Rng& rng, float base, float roughness) {
  Ridge r{};
  r.base = base;
  for (int i = 0; i < 3; ++i) {
    r.amplitude[i] = roughness * rng.Range(0.4f, 1.0f) / float(1 << i);
    r.frequency[i] = rng.Range(1.5f, 3.0f) * float(1 << (2 * i));
    r.phase[i] = rng.Range(0.0f, kTau);
  }
  return r;
}

// Varies each channel by up to a tenth either way. The braces fix the order of the draws: red,
// green, blue.
Rgb Jitter(Rng& rng, Rgb c) {
  return {c.r * rng.Range(0.9f, 1.1f), c.g * rng.Range(0.9f, 1.1f), c.b * rng.Range(0.9f, 1.1f)};
}

enum Layer { kSky, kFar, kWater, kNear, kGround };

}  // namespace

std::vector<uint8_t> MakePhotoLikeRgb(int width, int height, uint32_t seed) {
  assert(width > 0 && height > 0);
  Rng rng(seed);
  // A copy, because the jitter below changes it; the sun and tree colours keep their table values.
  Light light = kLights[seed % 5];
  light.skyTop = Jitter(rng, light.skyTop);
  light.skyHorizon = Jitter(rng, light.skyHorizon);
  light.far = Jitter(rng, light.far);
  light.near = Jitter(rng, light.near);
  light.ground = Jitter(rng, light.ground);

  // Scene coordinates: X = x / height, Y = y / height, so the scene keeps its shape at every size.
  const float h = float(height);
  // The picture's width in picture heights, 1.333 for 640 x 480; X runs from 0 to this.
  const float aspect = float(width) / h;
  const float horizon = rng.Range(0.48f, 0.64f);
  const bool water = rng.Unit() < 0.5f;
  const float sunX = aspect * rng.Range(0.15f, 0.85f);
  const float sunY = horizon * rng.Range(0.25f, 0.7f);
  const float sunR = rng.Range(0.025f, 0.05f);
  const Ridge far = MakeRidge(rng, horizon - rng.Range(0.06f, 0.14f), rng.Range(0.05f, 0.09f));
  const Ridge near = MakeRidge(rng, horizon + rng.Range(-0.01f, 0.04f), rng.Range(0.015f, 0.035f));
  const Ridge shore = MakeRidge(rng, horizon + rng.Range(0.2f, 0.3f), rng.Range(0.01f, 0.03f));
  const float cloudiness = rng.Range(0.2f, 0.8f);
  const float cloudFreq[2] = {rng.Range(4.0f, 7.0f), rng.Range(9.0f, 14.0f)};
  const float cloudPhase[4] = {rng.Range(0.0f, kTau), rng.Range(0.0f, kTau), rng.Range(0.0f, kTau),
                               rng.Range(0.0f, kTau)};
  const uint32_t grainSeed = rng.Next();

  // Everything that depends on the column alone.
  const size_t w = size_t(width);
  // The first row of each layer, per column. These tables keep the sines out of the pixel loop.
  std::vector<int> farTop(w), nearTop(w), shoreTop(w);
  std::vector<float> cloudX0(w), cloudX1(w), sunDx2(w), vignetteX(w), rippleX(w);
  for (size_t x = 0; x < w; ++x) {
    const float X = (float(x) + 0.5f) / h;
    farTop[x] = int(far.At(X) * h);
    // Water replaces the near hills with a level surface that starts at the horizon.
    nearTop[x] = water ? int(horizon * h) : int(near.At(X) * h);
    shoreTop[x] = int(shore.At(X) * h);
    cloudX0[x] = std::sin(cloudFreq[0] * X + cloudPhase[0]);
    cloudX1[x] = std::sin(cloudFreq[1] * X + cloudPhase[1]);
    sunDx2[x] = (X - sunX) * (X - sunX);
    const float cu = (float(x) + 0.5f) / float(width) - 0.5f;
    vignetteX[x] = cu * cu;
    // Between 0 and 1. The inner sine shifts the phase, so the ripples are unevenly spaced.
    rippleX[x] = 0.5f + 0.5f * std::sin(X * 90.0f + 3.0f * std::sin(X * 7.0f));
  }

  std::vector<uint8_t> rgb(w * size_t(height) * 3);
  for (int y = 0; y < height; ++y) {
    const float Y = (float(y) + 0.5f) / h;
    // Everything that depends on the row alone.
    const float skyT = std::clamp(Y / horizon, 0.0f, 1.0f);
    // Squaring holds the upper colour longer: half way down to the horizon, the mix is a quarter.
    const Rgb sky = Mix(light.skyTop, light.skyHorizon, skyT * skyT);
    const float cloudY0 = std::sin(cloudFreq[0] * 1.7f * Y + cloudPhase[2]);
    const float cloudY1 = std::sin(cloudFreq[1] * 1.3f * Y + cloudPhase[3]);
    // Clouds thin out over the lowest third of the sky and are gone at the horizon.
    const float cloudFade = std::clamp((horizon - Y) / horizon * 3.0f, 0.0f, 1.0f) * cloudiness;
    const float sunDy2 = (Y - sunY) * (Y - sunY);
    // The water mirrors the sky about the horizon.
    const float mirrorY = std::max(0.0f, 2.0f * horizon - Y);
    // With the horizon at 0.5, a row at 0.6 shows the sky colour of 0.4, so the parameter is 0.8.
    const float mirrorT = std::clamp(mirrorY / horizon, 0.0f, 1.0f);
    const Rgb mirrored = Scale(Mix(light.skyTop, light.skyHorizon, mirrorT * mirrorT), 0.78f);
    const float depth = std::max(0.0f, Y - horizon);  // below the horizon, in picture heights
    // The root changes fastest near zero, so ripples are narrow at the horizon and widen towards
    // the viewer.
    const float rippleY = 0.5f + 0.5f * std::sin(std::sqrt(depth) * 220.0f);
    // The sun's reflection widens downwards: at a depth of 0.25 it is 2.5 times as wide as at the
    // horizon.
    const float reflectHalf = sunR * (1.0f + 6.0f * depth);
    const float cv = Y - 0.5f;
    const float vignetteY = cv * cv;
    uint8_t* row = &rgb[size_t(y) * w * 3];
    for (size_t x = 0; x < w; ++x) {
      Layer layer = kSky;
      // Tested from the nearest layer to the farthest, so ground hides water or near hills, and
      // those hide the far ridge.
      if (y >= shoreTop[x]) layer = kGround;
      else if (y >= nearTop[x]) layer = water ? kWater : kNear;
      else if (y >= farTop[x]) layer = kFar;

      Rgb c;
      switch (layer) {
        case kSky: {
          const float d2 = sunDx2[x] + sunDy2;
          // Strongest at the sun's centre and halved where d2 is 1/60, about 0.13 picture heights
          // away.
          const float glow = light.sunGlow / (1.0f + d2 * 60.0f);
          c = Mix(sky, light.sun, glow);
          const float cloud = cloudX0[x] * cloudY0 + 0.5f * cloudX1[x] * cloudY1;
          // Cloud starts where the field passes 0.25 and is at full cover from 0.65, before the
          // fade.
          const float cover = std::clamp((cloud - 0.25f) * 2.5f, 0.0f, 1.0f) * cloudFade;
          c = Mix(c, Mix(light.skyHorizon, Rgb{255, 255, 255}, 0.6f), cover);
          // Set after the clouds, so the disc shows in front of them.
          if (d2 < sunR * sunR) c = light.sun;
          break;
        }
        case kFar: {
          // Haze: the ridge line takes on some of the sky's colour and loses it over a quarter of
          // the picture height.
          const float t = std::clamp((Y - float(farTop[x]) / h) * 4.0f, 0.0f, 1.0f);
          c = Mix(Mix(light.far, sky, 0.35f), light.far, t);
          break;
        }
        case kNear: {
          const float t = std::clamp((Y - float(nearTop[x]) / h) * 5.0f, 0.0f, 1.0f);
          c = Scale(light.near, 1.0f - 0.3f * t);
          break;
        }
        case kWater: {
          c = Scale(mirrored, 0.8f + 0.35f * rippleX[x] * rippleY);
          const float off = std::fabs((float(x) + 0.5f) / h - sunX);
          // The ripple test breaks the reflection into glints instead of a solid column.
          if (off < reflectHalf && rippleX[x] * rippleY > 0.3f) c = Mix(c, light.sun, 0.7f);
          break;
        }
        case kGround: {
          const float t = std::clamp((Y - float(shoreTop[x]) / h) * 2.0f, 0.0f, 1.0f);
          c = Scale(light.ground, 1.05f - 0.4f * t);
          break;
        }
      }
      // At the corners both squares approach 0.25, which darkens the picture to about 0.55.
      const float vignette = 1.0f - 0.9f * (vignetteX[x] + vignetteY);
      // Noise comes from the position and not from rng, so the number of draws does not depend on
      // the picture's size and the trees and houses below stay the same.
      const uint32_t noise = media::Hash32(uint32_t(y) * 0x9E3779B1U + uint32_t(x) * 0x85EBCA77U + grainSeed);
      // The low four bits give -6.4 to 5.6, added alike to the three channels so that the grain
      // has no colour.
      float grain = float(int(noise & 15) - 8) * 0.8f;
      // The top 12 bits choose the stars, about 6 sky pixels in 4096, separately from the bits
      // used for grain.
      if (light.stars && layer == kSky && (noise >> 20) < 6) grain = 200.0f;
      uint8_t* px = row + x * 3;
      px[0] = media::ToByte(c.r * vignette + grain);
      px[1] = media::ToByte(c.g * vignette + grain);
      px[2] = media::ToByte(c.b * vignette + grain);
    }
  }

  // Trees and houses along the shore, nearest last.
  media::RgbImage canvas(width, height, std::move(rgb));
  const int things = 3 + int(rng.Below(5));
  for (int i = 0; i < things; ++i) {
    const float X = rng.Range(0.0f, aspect);
    // X * h can come out as the full width, one past the last column, hence the limit.
    const size_t column = std::min(w - 1, size_t(X * h));
    const float baseY = float(shoreTop[column]) + rng.Range(0.0f, 0.08f) * h;
    const float size = rng.Range(0.08f, 0.2f) * h;
    const float cx = X * h;
    if (rng.Unit() < 0.7f) {
      media::FillRect(canvas, int(cx - 0.04f * size), int(baseY - 0.15f * size), int(cx + 0.04f * size) + 1,
                      int(baseY), Rgb{70, 46, 28});
      // The crown starts at 0.1 of the size above the base and the trunk reaches 0.15, so they
      // overlap without a gap.
      media::FillTriangle(canvas, cx, baseY - size, cx - 0.32f * size, baseY - 0.1f * size, cx + 0.32f * size,
                          baseY - 0.1f * size, light.tree);
    } else {
      const Rgb wall = Jitter(rng, Rgb{196, 168, 132});
      const float half = 0.3f * size;
      // Walls follow the brightness of the horizon: a green of 206 gives a factor of 0.90, and the
      // floor of 0.2 keeps it at 0.6 or more at night.
      media::FillRect(canvas, int(cx - half), int(baseY - 0.5f * size), int(cx + half), int(baseY),
                      Scale(wall, 0.5f + 0.5f * std::max(light.skyHorizon.g / 255.0f, 0.2f)));
      media::FillTriangle(canvas, cx, baseY - 0.85f * size, cx - 1.2f * half, baseY - 0.5f * size,
                          cx + 1.2f * half, baseY - 0.5f * size, Rgb{140, 40, 30});
      // The window is lit under the light that has stars and dark otherwise.
      media::FillRect(canvas, int(cx - 0.35f * half), int(baseY - 0.38f * size), int(cx + 0.05f * half),
                      int(baseY - 0.2f * size), light.stars ? Rgb{255, 214, 120} : Rgb{60, 70, 90});
    }
  }
  // A member is not moved implicitly on return; without std::move the whole pixel buffer would be
  // copied.
  return std::move(canvas.pixels);
}
