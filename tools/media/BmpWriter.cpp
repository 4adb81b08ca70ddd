/*
 * Builds a whole 24-bit BMP in memory, headers first and pixels after, then writes it to disk in
 * one go. The row and data sizes are worked out before anything else because the headers in front
 * of the pixels carry them.
 */
#include "tools/media/BmpWriter.h"

#include <cstdint>
#include <fstream>
#include <vector>

namespace media {
namespace {

// Keeps only the low 16 bits of v, low byte first.
void PutU16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(v >> shift));
}

}  // namespace

bool WriteBmp24(const std::filesystem::path& path, const RgbImage& image) {
  constexpr uint32_t kHeaders = 14 + 40;
  // Rounds the row up to a multiple of 4: a width of 5 needs 15 bytes and gets 16, so one padding
  // byte follows each row.
  const uint32_t rowBytes = (uint32_t(image.width) * 3 + 3) & ~3u;
  const uint32_t dataBytes = rowBytes * uint32_t(image.height);

  std::vector<uint8_t> out;
  out.reserve(kHeaders + dataBytes);
  out.push_back('B');
  out.push_back('M');
  PutU32(out, kHeaders + dataBytes);  // bfSize
  PutU16(out, 0);                     // bfReserved1
  PutU16(out, 0);                     // bfReserved2
  PutU32(out, kHeaders);              // bfOffBits
  PutU32(out, 40);                    // biSize
  PutU32(out, uint32_t(image.width));
  PutU32(out, uint32_t(image.height));  // positive: bottom-up
  PutU16(out, 1);                       // biPlanes
  PutU16(out, 24);                      // biBitCount
  PutU32(out, 0);                       // biCompression: BI_RGB
  PutU32(out, dataBytes);               // biSizeImage
  PutU32(out, 2835);                    // biXPelsPerMeter (72 dpi)
  PutU32(out, 2835);                    // biYPelsPerMeter
  PutU32(out, 0);                       // biClrUsed
  PutU32(out, 0);                       // biClrImportant
  for (int y = image.height - 1; y >= 0; --y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* px = image.At(x, y);
      out.push_back(px[2]);
      out.push_back(px[1]);
      out.push_back(px[0]);
    }
    for (uint32_t pad = uint32_t(image.width) * 3; pad < rowBytes; ++pad) out.push_back(0);
  }

  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  file.close();
  // A failed open, write or close leaves the stream in a failed state, so this one test covers
  // them all; it must follow close, which flushes the buffered bytes.
  return bool(file);
}

}  // namespace media
