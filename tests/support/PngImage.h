// 8-bit RGBA PNG files for reference-image tests. Pixels in memory are R, G, B, A bytes with the bottom
// row first, as glReadPixels gives them; in the file the top row comes first, as PNG has it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;  // Width * Height * 4 bytes, bottom row first, rows without gaps
};

// Writes the image; throws std::runtime_error when the size does not match or the file cannot be written.
void WritePng(const std::string& path, const PngImage& image);

// Reads any PNG as 8-bit RGBA; throws std::runtime_error when the file is missing or not a valid PNG.
PngImage ReadPng(const std::string& path);

// The path of tests/reference/FILENAME in the source tree (DARORAD_SOURCE_DIR, else the working folder).
std::string ReferencePicturePath(const std::string& fileName);

// An exact comparison with the reference picture at `reference`: "" when `drawn` equals it, else why
// not, with this run's picture written to the temporary folder for a look. With DARORAD_UPDATE_REFERENCE=1
// the reference is written from `drawn` instead, `wrote` is set and "" returned (the caller skips).
std::string MatchReferencePicture(const std::string& reference, const PngImage& drawn, bool& wrote);
