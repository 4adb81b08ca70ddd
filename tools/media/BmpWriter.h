// Uncompressed 24-bit BMP files.
#pragma once
#include <filesystem>

#include "tools/media/RgbImage.h"

namespace media {

// Writes the picture as a bottom-up 24-bit BMP: 14-byte file header, 40-byte info header, no colour
// table, pixel data at byte 54 in B, G, R order with rows padded to 4 bytes (biSizeImage counts the
// padding). Returns false when the file cannot be written completely.
bool WriteBmp24(const std::filesystem::path& path, const RgbImage& image);

}  // namespace media
