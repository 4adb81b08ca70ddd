// Reading back what the media generators wrote: JPEG through libjpeg, files as bytes.
#pragma once
#include <stdio.h>

#include <jpeglib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

struct DecodedImage {
  int width = 0, height = 0, components = 0;
  bool progressive = false;
  std::vector<uint8_t> pixels;  // top row first, components bytes per pixel

  // Points at the first sample of a pixel, with no range check. In a 256-wide RGB image At(2, 1)
  // is byte (256 + 2) * 3 = 774.
  const uint8_t* At(int x, int y) const { return &pixels[(size_t(y) * size_t(width) + size_t(x)) * size_t(components)]; }
};

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// libjpeg requires that error_exit does not return, and its default ends the process. Throwing
// instead turns a bad file into an exception that fails one test.
inline void ThrowJpegError(j_common_ptr cinfo) {
  char message[JMSG_LENGTH_MAX];
  (*cinfo->err->format_message)(cinfo, message);
  throw std::runtime_error(message);
}

// Decodes a JPEG file at full size to its own colour space's samples (RGB for colour files).
inline DecodedImage ReadJpegSamples(const std::filesystem::path& path) {
  // jpeg_mem_src reads from this buffer without copying it, so it has to live until decoding ends.
  const std::vector<uint8_t> bytes = ReadBytes(path);
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jerr.error_exit = ThrowJpegError;
  jpeg_create_decompress(&cinfo);
  DecodedImage image;
  try {
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Can be asked only after the header is read; it is set for a file stored in more than one
    // scan.
    image.progressive = jpeg_has_multiple_scans(&cinfo);
    jpeg_start_decompress(&cinfo);
    image.width = int(cinfo.output_width);
    image.height = int(cinfo.output_height);
    image.components = cinfo.output_components;
    const size_t stride = size_t(image.width) * size_t(image.components);
    image.pixels.resize(stride * size_t(image.height));
    while (cinfo.output_scanline < cinfo.output_height) {
      // libjpeg advances output_scanline itself, so the row's address is worked out afresh each
      // time.
      JSAMPROW row = image.pixels.data() + size_t(cinfo.output_scanline) * stride;
      jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
  } catch (...) {
    // The decompressor is released on this path as well as on the normal one.
    jpeg_destroy_decompress(&cinfo);
    throw;
  }
  jpeg_destroy_decompress(&cinfo);
  return image;
}
