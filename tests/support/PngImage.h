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
