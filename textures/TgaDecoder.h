// Truevision TGA true-colour files: image type 2 (uncompressed) and 10 (run-length encoded), 24 or 32
// bits per pixel, with or without an image ID, lower-left or upper-left origin.
#pragma once
#include <optional>
#include <string>

#include "textures/ByteSource.h"
#include "textures/DecodeLimits.h"
#include "textures/PixelBuffer.h"

namespace textures {

// Decodes an RGB (24-bit) or RGBA (32-bit, alpha kept) picture, bottom row first. fileName only goes
// into the messages. Failures, captioned "TGA File Error", tested in this order: "Couldn't load
// \"NAME\". Only 24 and 32bit TGA supported." (image type), "... Colormapped TGA files not supported."
// (colour-map type), "... Only 24 and 32 bit TGA files supported." (depth); "Couldn't read file
// \"NAME\"." when the pixel data ends before width x height pixels; "Couldn't load \"NAME\": " and
// TooLargeText when the decode would not fit in limits.MemoryBudget. A run-length packet running past the
// last pixel is cut there. Throws TextureError when the file is shorter than its 18-byte header, a read
// fails or a quit is requested (platform::QuitRequested) during the decode. Allocates at most the file
// size plus what the file's packets can fill. Thread-safe.
DecodeResult DecodeTga(ByteSource& source, const std::string& fileName,
                       const textures::DecodeLimits& limits = textures::MachineDecodeLimits());

// As DecodeTga, reading the named file. A missing file (or a folder) gives "File not found  - " +
// fileName, captioned "TGA Texture"; one that exists but cannot be opened throws TextureError.
DecodeResult DecodeTgaFile(const std::string& fileName,
                           const textures::DecodeLimits& limits = textures::MachineDecodeLimits());

// The cost (see textures::DecodeCost) of decoding the picture the header claims; none when it is short.
std::optional<uint64_t> TgaDecodeCost(ByteSource& source);

}  // namespace textures
