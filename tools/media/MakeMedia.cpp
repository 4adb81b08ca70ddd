// make-media DIR: writes the show's default media tree under DIR/media/ (textures, photos, module).
// The output is the same, byte for byte, on every run.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "app/MediaTable.h"
#include "tools/media/DefaultModule.h"
#include "tools/media/MediaImages.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-media DIR\nwrites the default media tree under DIR/media/\n");
    return 2;
  }
  const std::filesystem::path media = std::filesystem::path(argv[1]) / "media";
  try {
    WriteDefaultImages(media);
    const std::filesystem::path module = media / app::kModulePath;
    std::filesystem::create_directories(module.parent_path());
    media::WriteDefaultModule(module);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make-media: %s\n", e.what());
    return 1;
  }
  std::printf("default media written to %s\n", media.string().c_str());
  return 0;
}
