// Baseline JPEG files from 8-bit RGB pixels, through libjpeg's compression API.
#pragma once
#include <cstdint>
#include <filesystem>

// Writes width x height pixels of 3 bytes R, G, B (top row first, rows without gaps) as a baseline
// JFIF file with 4:2:0 chroma at the given quality (1..100). The bytes depend only on the pixels and
// the quality. Returns false when the encoder fails or the file cannot be written completely; the
// parent folder must exist.
bool WriteJpeg(const std::filesystem::path& path, int width, int height, const uint8_t* rgb, int quality);
