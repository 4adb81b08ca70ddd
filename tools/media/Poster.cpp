/*
 * Composes a greeting poster by painting layers over one another on a single square picture.
 * MakePoster sets the order: the background writes every pixel and so has to come first, then
 * snow, frames, text and tree each cover what lies beneath. The layout is in fixed pixel
 * positions, apart from the text, which is centred on the picture's width, and the frames, which
 * follow its edges. Snow takes its numbers from a fixed seed, so repeated runs scatter the flakes
 * alike.
 */
#include <cmath>
#include <string_view>

#include "tools/media/MediaPictures.h"
#include "tools/media/PixelFont.h"
#include "tools/media/Rng.h"
#include "tools/media/Shapes.h"

namespace media {
namespace {

constexpr Rgb kGold{236.0f, 192.0f, 84.0f};
constexpr Rgb kCream{255.0f, 246.0f, 214.0f};
constexpr Rgb kShadow{48.0f, 0.0f, 8.0f};

void Background(RgbImage& image) {
  const float n = float(image.width);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const float v = (float(y) + 0.5f) / n;
      const float cu = (float(x) + 0.5f) / n - 0.5f, cv = v - 0.42f;
      // The glow is 1 at the centre (0.5, 0.42) and falls to about 0.37 where the squared distance
      // reaches 0.08, roughly 0.28 of the width away.
      const float glow = std::exp(-(cu * cu + cv * cv) / 0.08f);
      Rgb c = Mix(Rgb{156.0f, 12.0f, 28.0f}, Rgb{72.0f, 2.0f, 16.0f}, v);
      c = Mix(c, Rgb{205.0f, 40.0f, 48.0f}, 0.55f * glow);
      Store(image.At(x, y), c);
    }
  }
}

void Snow(RgbImage& image) {
  // Each flake takes four numbers in the order x, y, radius, opacity; adding or reordering a draw
  // changes the flakes that follow.
  Rng rng(2412);
  for (int i = 0; i < 150; ++i) {
    const float x = rng.Range(0.0f, float(image.width));
    const float y = rng.Range(0.0f, float(image.height));
    const float r = rng.Range(1.0f, 3.2f);
    FillDisc(image, x, y, r, Rgb{255.0f, 255.0f, 255.0f}, rng.Range(0.45f, 0.9f));
  }
}

// An outline of the given thickness, inset pixels in from the picture's edges.
void Frame(RgbImage& image, int inset, int thickness, Rgb colour) {
  const int w = image.width, h = image.height;
  FillRect(image, inset, inset, w - inset, inset + thickness, colour);
  FillRect(image, inset, h - inset - thickness, w - inset, h - inset, colour);
  FillRect(image, inset, inset, inset + thickness, h - inset, colour);
  FillRect(image, w - inset - thickness, inset, w - inset, h - inset, colour);
}

// A line of text centred across the picture, with a drop shadow; returns the y just below it.
int CentredLine(RgbImage& image, int y, int scale, std::string_view text, Rgb colour) {
  const int x = (image.width - TextWidth(text, scale)) / 2;
  // A third of the scale, rounded up: 3 pixels at scale 9, 2 at scale 4. The shadow is painted
  // first so that the letters cover it, and the returned y leaves it out.
  const int drop = (scale + 2) / 3;
  DrawText(image, x + drop, y + drop, scale, text, kShadow);
  DrawText(image, x, y, scale, text, colour);
  return y + TextHeight(scale);
}

void Tree(RgbImage& image, float cx, float top, float height) {
  const Rgb green{22.0f, 118.0f, 52.0f};
  const Rgb darkGreen{12.0f, 84.0f, 38.0f};
  const float h = height;
  FillRect(image, int(cx - 0.07f * h), int(top + 0.92f * h), int(cx + 0.07f * h), int(top + 1.04f * h),
           Rgb{96.0f, 56.0f, 24.0f});
  // Three tiers, each a little wider and lower than the one above.
  for (int tier = 0; tier < 3; ++tier) {
    // In units of h the tiers span 0.06 to 0.48, 0.28 to 0.70 and 0.50 to 0.92, so each overlaps
    // the one above and the last ends where the trunk begins.
    const float apex = top + 0.06f * h + float(tier) * 0.22f * h;
    const float base = apex + 0.42f * h;
    const float half = (0.30f + 0.09f * float(tier)) * h;
    FillTriangle(image, cx, apex, cx - half, base, cx + half, base, darkGreen);
    // The lighter triangle is slightly smaller, which leaves a dark rim that sets the tiers apart.
    FillTriangle(image, cx, apex + 0.02f * h, cx - half + 0.03f * h, base - 0.015f * h, cx + half - 0.03f * h,
                 base - 0.015f * h, green);
  }
  // A star of two triangles on the top.
  const float s = 0.075f * h, sy = top + 0.04f * h;
  FillTriangle(image, cx, sy - s, cx - 0.87f * s, sy + 0.5f * s, cx + 0.87f * s, sy + 0.5f * s, kGold);
  FillTriangle(image, cx, sy + s, cx - 0.87f * s, sy - 0.5f * s, cx + 0.87f * s, sy - 0.5f * s, kGold);
  // Baubles at fixed places, in units of the tree's height from its axis and top.
  struct Bauble {
    float dx, dy;
    Rgb colour;
  };
  const Bauble baubles[] = {
      {-0.10f, 0.36f, {220.0f, 30.0f, 40.0f}}, {0.12f, 0.42f, kGold},
      {-0.22f, 0.60f, kGold},                   {0.05f, 0.56f, {70.0f, 120.0f, 235.0f}},
      {0.25f, 0.66f, {220.0f, 30.0f, 40.0f}},  {-0.30f, 0.84f, {70.0f, 120.0f, 235.0f}},
      {-0.04f, 0.78f, {220.0f, 30.0f, 40.0f}}, {0.20f, 0.86f, kGold},
  };
  for (const Bauble& b : baubles) {
    FillDisc(image, cx + b.dx * h, top + b.dy * h, 0.03f * h, b.colour);
    FillDisc(image, cx + b.dx * h - 0.008f * h, top + b.dy * h - 0.008f * h, 0.009f * h,
             Rgb{255.0f, 255.0f, 255.0f}, 0.8f);
  }
}

}  // namespace

RgbImage MakePoster() {
  RgbImage image(kPosterSize, kPosterSize);
  Background(image);
  Snow(image);
  Frame(image, 14, 6, kGold);
  Frame(image, 26, 2, kGold);
  // The literal is split because a hex escape takes in all hex digits that follow, and F and E are
  // such digits.
  int y = CentredLine(image, 46, 9, "\xA1" "FELIZ", kCream);
  CentredLine(image, y + 14, 9, "NAVIDAD!", kCream);
  // The axis is fixed at 256, so it matches the centred text only while the picture is 512 wide.
  Tree(image, 256.0f, 194.0f, 190.0f);
  // The accent rises 3 * 4 = 12 pixels to y 396, still below the trunk's end at 391.
  y = CentredLine(image, 408, 4, "Y PR\xD3SPERO", kGold);
  CentredLine(image, y + 16, 4, "A\xD1O NUEVO", kGold);
  return image;
}

}  // namespace media
