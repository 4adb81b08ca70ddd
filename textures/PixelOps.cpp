/*
 * SwapRedBlue reorders a run of pixels in place, while CopyBgrPixel reorders one pixel between
 * buffers.
 */
#include "textures/PixelOps.h"

#include <cassert>
#include <utility>

namespace textures {

void SwapRedBlue(void* pixels, int32_t count) {
  uint8_t* p = static_cast<uint8_t*>(pixels);
  for (int32_t i = 0; i < count; ++i, p += 3) std::swap(p[0], p[2]);
}

void CopyBgrPixel(const uint8_t* src, uint8_t* dst, int bytesPerPixel) {
  assert(bytesPerPixel == 3 || bytesPerPixel == 4);
  // dst must not be src: this write would destroy src[0] before it is read below.
  dst[0] = src[2];
  dst[1] = src[1];
  dst[2] = src[0];
  if (bytesPerPixel == 4) dst[3] = src[3];
}

}  // namespace textures
