// darorad-icon DIR: writes the program's icon as DIR/NxN/apps/darorad.png for the usual sizes of a
// hicolor icon theme (16 to 256 pixels).
// darorad-icon --ico FILE: writes it as one Windows icon file holding the sizes Windows shows (16 to 256).
// The output is the same on every run.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "PngImage.h"
#include "tools/icon/IcoFile.h"
#include "tools/icon/IconPicture.h"

namespace {

constexpr int kSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kIcoSizes[] = {16, 24, 32, 48, 64, 256};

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

void WriteIco(const std::filesystem::path& file) {
  std::vector<icon::RgbaPicture> pictures;
  for (const int size : kIcoSizes) pictures.push_back(icon::DrawIcon(size));
  const std::vector<uint8_t> bytes = icon::EncodeIco(pictures);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
  const bool ico = argc == 3 && std::string(argv[1]) == "--ico";
  if (argc != 2 && !ico) {
    std::fprintf(stderr,
                 "usage: darorad-icon DIR\nwrites DIR/NxN/apps/darorad.png for N = 16 to 256\n"
                 "usage: darorad-icon --ico FILE\nwrites FILE as a Windows icon of the sizes 16 to 256\n");
    return 2;
  }
  try {
    if (ico) {
      WriteIco(argv[2]);
      return 0;
    }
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
