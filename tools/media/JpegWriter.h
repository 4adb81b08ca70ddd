// Baseline JPEG files from 8-bit pixels, through libjpeg's compression API.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

// The pixels handed to the encoder and the colour space the file stores them in.
enum class JpegLayout {
  RgbAsYCbCr,  // 3 bytes R, G, B per pixel, stored as YCbCr with 4:2:0 chroma (the usual photo)
  GreyAsGrey,  // 1 byte per pixel, stored as one grey component
  CmykAsCmyk,  // 4 bytes C, M, Y, K per pixel, stored as they are
  CmykAsYcck,  // 4 bytes C, M, Y, K per pixel, stored as YCCK
};

// Compresses width x height pixels (top row first, rows without gaps) at the given quality (1..100).
// The bytes depend only on the pixels, the layout and the quality. Throws std::runtime_error with
// libjpeg's message when the encoder fails.
std::vector<uint8_t> EncodeJpeg(int width, int height, const uint8_t* pixels, int quality,
                                JpegLayout layout = JpegLayout::RgbAsYCbCr);

// Writes width x height pixels of 3 bytes R, G, B (top row first, rows without gaps) as a baseline
// JFIF file with 4:2:0 chroma at the given quality (1..100). The bytes depend only on the pixels and
// the quality. Returns false when the encoder fails or the file cannot be written completely; the
// parent folder must exist.
bool WriteJpeg(const std::filesystem::path& path, int width, int height, const uint8_t* rgb, int quality);
