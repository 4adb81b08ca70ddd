// Byte-order helpers shared by the format decoders.
#pragma once
#include <cstdint>

namespace textures {

// Exchanges the first and third byte of each of count consecutive 3-byte pixels (B, G, R becomes
// R, G, B). A count of zero or less touches nothing.
void SwapRedBlue(void* pixels, int32_t count);

// Writes one pixel of bytesPerPixel (3 or 4) bytes: dst = src[2], src[1], src[0] and, for 4, src[3].
void CopyBgrPixel(const uint8_t* src, uint8_t* dst, int bytesPerPixel);

}  // namespace textures
