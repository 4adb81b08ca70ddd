/*
 * Both transforms build a new buffer by copying whole pixels, and return a copy of their input
 * when there is nothing to change. TurnUpright walks the upright picture and asks SourceOf which
 * stored pixel belongs at each position, so every output pixel is written once. CropToAspect takes
 * its size from AspectCropSize and copies one run of bytes per kept row.
 */
#include "textures/PictureTransforms.h"

#include <algorithm>
#include <cstring>

namespace textures {

namespace {

// The stored pixel that lands at (x, y) of the upright picture; both counted from the top-left corner.
struct Source {
  uint32_t X, Y;
};
Source SourceOf(int orientation, uint32_t x, uint32_t y, uint32_t storedWidth, uint32_t storedHeight) {
  // Both sides must be at least 1, or these unsigned subtractions wrap; TurnUpright returns early
  // for an empty picture.
  const uint32_t w = storedWidth - 1, h = storedHeight - 1;
  switch (orientation) {
    case 2: return {w - x, y};
    case 3: return {w - x, h - y};
    case 4: return {x, h - y};
    case 5: return {y, x};
    // For a stored picture 3 wide and 2 high, h is 1, so the upright corner (0, 0) comes from
    // stored (0, 1), the bottom-left pixel.
    case 6: return {y, h - x};
    case 7: return {w - y, h - x};
    case 8: return {w - y, x};
    default: return {x, y};
  }
}

}  // namespace

PixelBuffer TurnUpright(const PixelBuffer& stored, int orientation) {
  if (orientation < 2 || orientation > 8 || stored.Width == 0 || stored.Height == 0) return stored;
  const bool swapsSides = orientation >= 5;
  PixelBuffer upright;
  upright.Format = stored.Format;
  upright.Width = swapsSides ? stored.Height : stored.Width;
  upright.Height = swapsSides ? stored.Width : stored.Height;
  const size_t bytes = size_t(stored.BytesPerPixel());
  upright.Pixels.resize(size_t(upright.Width) * upright.Height * bytes);
  // Buffers run bottom row first: top-down row y is buffer row height - 1 - y.
  for (uint32_t y = 0; y < upright.Height; ++y) {
    uint8_t* row = &upright.Pixels[size_t(upright.Height - 1 - y) * upright.Width * bytes];
    for (uint32_t x = 0; x < upright.Width; ++x) {
      const Source s = SourceOf(orientation, x, y, stored.Width, stored.Height);
      const uint8_t* from = &stored.Pixels[(size_t(stored.Height - 1 - s.Y) * stored.Width + s.X) * bytes];
      std::memcpy(row + size_t(x) * bytes, from, bytes);
    }
  }
  return upright;
}

void AspectCropSize(uint32_t width, uint32_t height, uint32_t aspectWidth, uint32_t aspectHeight, uint32_t& keptWidth,
                    uint32_t& keptHeight) {
  const uint64_t w = width, h = height;
  keptWidth = width;
  keptHeight = height;
  // Cross-multiplying in 64 bits compares the shapes without rounding or overflow. For 1920 x 1080
  // cut to 4:3, 5760 > 4320, so the width shrinks to 1080 * 4 / 3 = 1440. The minimum of 1 keeps a
  // very thin result from vanishing.
  if (w * aspectHeight > h * aspectWidth)
    keptWidth = uint32_t(std::max<uint64_t>(1, h * aspectWidth / aspectHeight));
  else
    keptHeight = uint32_t(std::max<uint64_t>(1, w * aspectHeight / aspectWidth));
}

PixelBuffer CropToAspect(const PixelBuffer& picture, uint32_t aspectWidth, uint32_t aspectHeight) {
  const uint64_t w = picture.Width, h = picture.Height;
  uint32_t keptWidth = 0, keptHeight = 0;
  AspectCropSize(picture.Width, picture.Height, aspectWidth, aspectHeight, keptWidth, keptHeight);
  if (keptWidth == w && keptHeight == h) return picture;

  PixelBuffer kept;
  kept.Format = picture.Format;
  kept.Width = uint32_t(keptWidth);
  kept.Height = uint32_t(keptHeight);
  const size_t bytes = size_t(picture.BytesPerPixel());
  // Halving rounds down: 5 columns cut to 2 lose 1 on the left and 2 on the right. Buffer row 0 is
  // the picture's bottom, so the row offset counts upwards from there.
  const size_t left = size_t(w - keptWidth) / 2, bottom = size_t(h - keptHeight) / 2;
  kept.Pixels.resize(size_t(keptWidth) * keptHeight * bytes);
  for (size_t row = 0; row < keptHeight; ++row)
    std::memcpy(&kept.Pixels[row * keptWidth * bytes], &picture.Pixels[((bottom + row) * w + left) * bytes],
                keptWidth * bytes);
  return kept;
}

}  // namespace textures
