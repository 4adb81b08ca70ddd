// Uncompressed 24-bit BMP files with a 40-byte info header, stored bottom row first.
#pragma once
#include <optional>
#include <string>

#include "textures/ByteSource.h"
#include "textures/DecodeLimits.h"
#include "textures/PixelBuffer.h"

namespace textures {

// Decodes an RGB picture. The pixel data starts where the colour table (biClrUsed 4-byte entries after
// the 54 bytes of headers) ends, whatever bfOffBits says; its length is biSizeImage, or the rows padded to
// 4 bytes (the last one may lack its padding) when that is 0. A width or height of 0 gives an empty
// picture (no pixels, whatever the bit count). Failures, all captioned "BMP Unit": "Error reading
// palette" when the colour table runs past the end; "Error reading bitmap data" when the headers or the
// pixel data run past the end, when width or height is negative, the bit count is not 24 or the pixel
// data cannot hold its rows; the same text followed by ": " and TooLargeText when the decode would not
// fit in limits.MemoryBudget. Nothing is allocated beyond what the file holds. Thread-safe; throws
// std::bad_alloc, and TextureError on a quit request (platform::QuitRequested) during the decode.
DecodeResult DecodeBmp(ByteSource& source, const textures::DecodeLimits& limits = textures::MachineDecodeLimits());

// As DecodeBmp, reading the named file; "Error opening " + fileName when it cannot be opened (with the
// reason in Failure.Reason).
DecodeResult DecodeBmpFile(const std::string& fileName,
                           const textures::DecodeLimits& limits = textures::MachineDecodeLimits());

// The cost (see textures::DecodeCost) of decoding the picture the headers claim; none when they are
// short or a side is not positive.
std::optional<uint64_t> BmpDecodeCost(ByteSource& source);

}  // namespace textures
