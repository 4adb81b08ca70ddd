// The one table of the image files the loaders take: which file-name ending goes to which decoder.
// The loader (LoadTextureFile), the decode-ahead (DecodeTextureFile) and the check (CheckTextureFile)
// all route through it. Adding an image kind: its decoder, one row in TextureKind.cpp, the decoder's
// line in CMakeLists.txt, and its fuzz target in tests/fuzz/.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "textures/ByteSource.h"
#include "textures/DecodeLimits.h"
#include "textures/PixelBuffer.h"

namespace textures {

struct TextureKind {
  const char* Ending;  // the four characters that select it, ASCII letters in upper case: ".BMP"
  // Thread-safe; may throw TextureError.
  DecodeResult (*DecodeFile)(const std::string& fileName, const DecodeLimits& limits);
  // The cost (DecodeCost) of the picture the file's header declares; none when it cannot tell.
  std::optional<uint64_t> (*DeclaredCost)(ByteSource& source);
};

// The kind the name's last four characters select, ASCII letters compared without case: ".BMP",
// ".JPG" and ".TGA"; nullptr for anything else (".jpeg", names of three characters or fewer).
const TextureKind* TextureKindOf(const std::string& fileName);

// Decodes the file with the kind's decoder. A decode that runs out of memory (std::bad_alloc, the JPEG
// library's allocations included) gives RefusedForMemory instead. May throw TextureError as the decoder does.
DecodeResult DecodeWithinMemory(const TextureKind& kind, const std::string& fileName, const DecodeLimits& limits);

// The kind's refusal of a picture too large for the memory there is, naming what it needs (its own
// text with TooLargeText, from its header read again with no budget); for a file whose header says
// nothing of its size, "Couldn't load \"NAME\": not enough memory" under the caption "Darorad".
DecodeResult RefusedForMemory(const TextureKind& kind, const std::string& fileName);

// The endings for a message, in lower case: ".bmp, .jpg or .tga".
std::string TextureEndingsText();

}  // namespace textures
