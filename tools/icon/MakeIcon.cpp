// darorad-icon DIR: writes the program's icon as DIR/NxN/apps/darorad.png for the usual sizes of a
// hicolor icon theme (16 to 256 pixels). The output is the same on every run.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "PngImage.h"
#include "tools/icon/IconPicture.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The PNG writer takes the bottom row first.
PngImage BottomRowFirst(const icon::RgbaPicture& picture) {
  PngImage image;
  image.Width = image.Height = picture.size;
  image.Pixels.resize(picture.pixels.size());
  const size_t row = size_t(picture.size) * 4;
  for (int y = 0; y < picture.size; ++y)
    std::copy_n(&picture.pixels[size_t(y) * row], row, &image.Pixels[size_t(picture.size - 1 - y) * row]);
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: darorad-icon DIR\nwrites DIR/NxN/apps/darorad.png for N = 16 to 256\n");
    return 2;
  }
  try {
    for (const int size : kSizes) {
      const std::string name = std::to_string(size) + "x" + std::to_string(size);
      const std::filesystem::path folder = std::filesystem::path(argv[1]) / name / "apps";
      std::filesystem::create_directories(folder);
      WritePng((folder / "darorad.png").string(), BottomRowFirst(icon::DrawIcon(size)));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "darorad-icon: %s\n", e.what());
    return 1;
  }
  return 0;
}
