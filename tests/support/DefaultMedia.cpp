#include "DefaultMedia.h"

#include <memory>

#include "TempDir.h"
#include "tools/media/DefaultModule.h"
#include "tools/media/MediaImages.h"

void WriteDefaultMedia(const std::filesystem::path& folder) {
  const std::filesystem::path media = folder / "media";
  WriteDefaultImages(media);
  std::filesystem::create_directories(media / "musica");
  media::WriteDefaultModule(media / "musica" / "359DOT60.IT");
}

const std::filesystem::path& DefaultMediaFolder() {
  static const auto folder = [] {
    auto dir = std::make_unique<TempDir>();
    WriteDefaultMedia(dir->Path());
    return dir;
  }();
  return folder->Path();
}
