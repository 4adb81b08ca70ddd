// What every fuzz target asserts about a decoded picture: its buffer has exactly the size its header
// gives, and every byte of it is initialised (reading them all lets the sanitizers see it).
#pragma once
#include <cstdlib>

#include "textures/PixelBuffer.h"

inline void CheckDecoded(const textures::DecodeResult& result) {
  if (!result.Ok()) {
    if (result.Failure.Text.empty() || result.Failure.Caption.empty()) std::abort();
    return;
  }
  const textures::PixelBuffer& image = *result.Image;
  if (image.Pixels.size() != size_t(image.Width) * image.Height * size_t(image.BytesPerPixel())) std::abort();
  unsigned sum = 0;
  for (uint8_t v : image.Pixels) sum += v;
  volatile unsigned sink = sum;
  (void)sink;
}
