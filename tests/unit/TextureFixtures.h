// Small image files written byte by byte (BMP, TGA) or with the media tools' JPEG encoder, for the
// texture loader tests.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "textures/ByteSource.h"
#include "tools/media/JpegWriter.h"

#include <stdio.h>
// jpeglib.h needs stdio.h first.
#include <jpeglib.h>

using Bytes = std::vector<uint8_t>;

inline void PutLe(Bytes& b, size_t offset, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) b[offset + i] = uint8_t(value >> (8 * i));
}

struct BmpSpec {
  int32_t Width = 4;
  int32_t Height = 2;
  uint16_t BitCount = 24;
  uint32_t SizeImage = 0;
  uint32_t ClrUsed = 0;
  uint32_t OffBits = 54;
};

// Headers, ClrUsed colour-table entries of 0xEE (at most 1024 of them), then data as given.
inline Bytes MakeBmp(const BmpSpec& s, const Bytes& data) {
  Bytes b(54 + std::min<size_t>(s.ClrUsed, 1024) * 4, 0xEE);
  std::fill(b.begin(), b.begin() + 54, 0);
  b[0] = 'B';
  b[1] = 'M';
  PutLe(b, 2, uint32_t(b.size() + data.size()), 4);
  PutLe(b, 10, s.OffBits, 4);
  PutLe(b, 14, 40, 4);
  PutLe(b, 18, uint32_t(s.Width), 4);
  PutLe(b, 22, uint32_t(s.Height), 4);
  PutLe(b, 26, 1, 2);
  PutLe(b, 28, s.BitCount, 2);
  PutLe(b, 34, s.SizeImage, 4);
  PutLe(b, 46, s.ClrUsed, 4);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// count bytes 0, 1, 2, ...
inline Bytes Ramp(size_t count, uint8_t start = 0) {
  Bytes b(count);
  for (size_t i = 0; i < count; ++i) b[i] = uint8_t(start + i);
  return b;
}

struct TgaSpec {
  uint8_t ImageType = 2;
  uint8_t ColourMapType = 0;
  uint16_t Width = 2;
  uint16_t Height = 2;
  uint8_t Depth = 24;
  uint8_t Descriptor = 0;
};

// Header, image ID, then data as given.
inline Bytes MakeTga(const TgaSpec& s, const Bytes& data, const Bytes& id = {}) {
  Bytes b(18, 0);
  b[0] = uint8_t(id.size());
  b[1] = s.ColourMapType;
  b[2] = s.ImageType;
  PutLe(b, 12, s.Width, 2);
  PutLe(b, 14, s.Height, 2);
  b[16] = s.Depth;
  b[17] = s.Descriptor;
  b.insert(b.end(), id.begin(), id.end());
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// An RGB picture whose top half is `top` and bottom half `bottom`, top row first.
inline Bytes TwoBands(int width, int height, const uint8_t (&top)[3], const uint8_t (&bottom)[3]) {
  Bytes p(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c) p[(size_t(y) * width + x) * 3 + c] = y < height / 2 ? top[c] : bottom[c];
  return p;
}

// width x height RGB pixels of noise, which compresses badly: most of its JPEG is scan data.
inline Bytes Noise(int width, int height) {
  Bytes p(size_t(width) * height * 3);
  uint32_t x = 12345;
  for (uint8_t& v : p) {
    x = x * 1103515245u + 12345u;
    v = uint8_t(x >> 24);
  }
  return p;
}

// Offset of the first byte after marker 0xFF, code (the marker's length field), or npos.
inline size_t FindMarker(const Bytes& jpeg, uint8_t code) {
  for (size_t i = 2; i + 1 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i + 2;
  return size_t(-1);
}

// The JPEG with `markers` put right after its start-of-image marker.
inline Bytes WithMarkersFirst(const Bytes& jpeg, const Bytes& markers) {
  Bytes out(jpeg.begin(), jpeg.begin() + 2);
  out.insert(out.end(), markers.begin(), markers.end());
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

// What a hostile file puts before a valid picture: `count` copies of `unit` (fill bytes 0xFF, or a
// small segment).
inline Bytes Repeated(const Bytes& unit, size_t count) {
  Bytes out;
  out.reserve(unit.size() * count);
  for (size_t i = 0; i < count; ++i) out.insert(out.end(), unit.begin(), unit.end());
  return out;
}

// The runs a hostile file puts before its picture, each about 20 MB: fill bytes, or five million empty
// segments of a kind no decoder reads (an APP3, a comment).
struct HostileRun {
  const char* what;
  Bytes unit;
  size_t count;
};
inline const HostileRun kHostileRuns[] = {
    {"20 MB of fill bytes", {0xFF}, 20'000'000},
    {"5 million empty APP3 segments", {0xFF, 0xE3, 0, 2}, 5'000'000},
    {"5 million empty comments", {0xFF, 0xFE, 0, 2}, 5'000'000},
};

// Bytes in memory read through the decoders' source interface, counting the reads made.
class CountingSource final : public textures::ByteSource {
 public:
  explicit CountingSource(std::span<const uint8_t> bytes) : memory_(bytes) {}
  uint64_t Size() const override { return memory_.Size(); }
  size_t Read(uint64_t offset, void* dst, size_t count) override {
    ++reads;
    const size_t n = memory_.Read(offset, dst, count);
    bytesRead += n;
    return n;
  }
  const std::string& IoError() const override { return memory_.IoError(); }

  size_t reads = 0;
  uint64_t bytesRead = 0;

 private:
  textures::MemorySource memory_;
};

// width x height grey pixels of noise.
inline Bytes GreyNoise(int width, int height) {
  Bytes p(size_t(width) * height);
  uint32_t x = 12345;
  for (uint8_t& v : p) v = uint8_t((x = x * 1103515245u + 12345u) >> 24);
  return p;
}

// A greyscale JPEG with what the media encoder does not write: arithmetic coding, or a progressive
// script of `scans` scans (1 to 127: the DC scan, then each AC coefficient on its own, first its high
// bits, then its last bit). scans 0: one sequential scan.
inline Bytes GreyJpeg(int width, int height, const Bytes& grey, int scans, bool arithmetic = false) {
  std::vector<jpeg_scan_info> script;
  script.push_back({1, {0}, 0, 0, 0, 0});
  for (int k = 1; k < 64; ++k) script.push_back({1, {0}, k, k, 0, 1});
  for (int k = 1; k < 64; ++k) script.push_back({1, {0}, k, k, 1, 0});
  script.resize(size_t(scans));
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = 1;
  c.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&c);
  c.arith_code = arithmetic;
  if (scans > 0) {
    c.scan_info = script.data();
    c.num_scans = int(script.size());
  }
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(grey.data() + size_t(c.next_scanline) * width);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  Bytes result(out, out + size);
  std::free(out);
  return result;
}
