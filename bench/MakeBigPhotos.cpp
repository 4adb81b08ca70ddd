// make-big-photos DIR [COUNT [WIDTH HEIGHT]]: writes COUNT (9) photo-like JPEGs of WIDTH x HEIGHT
// (4000x3000) at quality 90 into DIR, named big-01.jpg, big-02.jpg, ... The same bytes on every run.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tools/media/JpegWriter.h"
#include "tools/media/PhotoLike.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make-big-photos DIR [COUNT [WIDTH HEIGHT]]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  const int count = argc > 2 ? std::atoi(argv[2]) : 9;
  const int width = argc > 4 ? std::atoi(argv[3]) : 4000;
  const int height = argc > 4 ? std::atoi(argv[4]) : 3000;
  std::filesystem::create_directories(dir);
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "big-%02d.jpg", i);
    const auto rgb = MakePhotoLikeRgb(width, height, uint32_t(i * 7919));
    if (!WriteJpeg(dir / name, width, height, rgb.data(), 90)) {
      std::fprintf(stderr, "make-big-photos: cannot write %s\n", (dir / name).string().c_str());
      return 1;
    }
  }
  return 0;
}
