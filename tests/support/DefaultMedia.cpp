#include "DefaultMedia.h"

#include <memory>

#include "TempDir.h"
#include "app/MediaTable.h"
#include "tools/media/DefaultModule.h"
#include "tools/media/MediaImages.h"

void WriteDefaultMedia(const std::filesystem::path& mediaRoot) {
  WriteDefaultImages(mediaRoot);
  const std::filesystem::path module = mediaRoot / app::kModulePath;
  std::filesystem::create_directories(module.parent_path());
  media::WriteDefaultModule(module);
}

const std::filesystem::path& DefaultMediaFolder() {
  static const auto folder = [] {
    auto dir = std::make_unique<TempDir>();
    WriteDefaultMedia(dir->Path() / "media");
    return dir;
  }();
  return folder->Path();
}
