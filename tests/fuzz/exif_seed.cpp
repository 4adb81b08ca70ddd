// exif_seed FILE: writes the EXIF fuzzer's seed, a small JPEG whose EXIF segment turns it on its side.
#include <cstdio>
#include <exception>
#include <vector>

#include "tests/support/ExifSegment.h"
#include "tools/media/JpegWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: exif_seed FILE\n");
    return 2;
  }
  std::vector<uint8_t> jpeg;
  try {
    const std::vector<uint8_t> pixels(8 * 6 * 3, 128);
    jpeg = EncodeJpeg(8, 6, pixels.data(), 90);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "exif_seed: %s\n", e.what());
    return 1;
  }
  const std::vector<uint8_t> exif = ExifOrientationSegment(6, false);
  jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
  std::FILE* out = std::fopen(argv[1], "wb");
  if (!out || std::fwrite(jpeg.data(), 1, jpeg.size(), out) != jpeg.size() || std::fclose(out) != 0) {
    std::fprintf(stderr, "exif_seed: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
