/*
 * Writes the default media tree, and keeps one shared copy whose function-local static builds it
 * once and removes it at exit.
 */
#include "DefaultMedia.h"

#include <memory>

#include "TempDir.h"
#include "tools/media/MediaTree.h"

void WriteDefaultMedia(const std::filesystem::path& mediaRoot) { media::WriteDefaultMediaTree(mediaRoot); }

const std::filesystem::path& DefaultMediaFolder() {
  static const auto folder = [] {
    auto dir = std::make_unique<TempDir>();
    WriteDefaultMedia(dir->Path() / "media");
    return dir;
  }();
  return folder->Path();
}
