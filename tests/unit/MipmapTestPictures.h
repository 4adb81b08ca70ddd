// Pictures for the mipmap tests: photo-like scenes and random noise, RGB or RGBA.
#pragma once
#include <cstdint>

#include "textures/PixelBuffer.h"
#include "tools/media/PhotoLike.h"

enum class PictureContent { Photo, Noise };

// width x height pixels (both > 0) of format GL_RGB or GL_RGBA. A photo's alpha runs in a smooth ramp
// with grain, so the alpha channel is exercised too; noise is independent uniform bytes everywhere.
inline textures::PixelBuffer MakeMipmapPicture(uint32_t width, uint32_t height, uint16_t format, PictureContent content,
                                     uint32_t seed) {
  textures::PixelBuffer image;
  image.Width = width;
  image.Height = height;
  image.Format = format;
  const int bpp = image.BytesPerPixel();
  image.Pixels.resize(size_t(width) * height * bpp);
  uint32_t state = seed * 2654435761u + 1;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  if (content == PictureContent::Noise) {
    for (uint8_t& byte : image.Pixels) byte = uint8_t(next() >> 24);
    return image;
  }
  const std::vector<uint8_t> rgb = MakePhotoLikeRgb(int(width), int(height), seed);
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    for (int k = 0; k < 3; ++k) image.Pixels[i * bpp + k] = rgb[i * 3 + k];
    if (bpp == 4) image.Pixels[i * 4 + 3] = uint8_t((i % width) * 200 / width + (next() >> 28));
  }
  return image;
}
