/*
 * Assembles the media tree in three steps: pictures, module, greeting lines. An exception from one
 * step skips the rest and leaves what was already written.
 */
#include "tools/media/MediaTree.h"

#include <fstream>
#include <stdexcept>
#include <string>

#include "app/GreetingLines.h"
#include "app/MediaTable.h"
#include "platform/Utf8Path.h"
#include "tools/media/DefaultModule.h"
#include "tools/media/MediaImages.h"

namespace media {

void WriteDefaultMediaTree(const std::filesystem::path& mediaRoot) {
  WriteDefaultImages(mediaRoot);
  const std::filesystem::path module = mediaRoot / app::kModulePath;
  std::filesystem::create_directories(module.parent_path());
  WriteDefaultModule(module);

  // No folder is made for this file, so it relies on the ones created above.
  const std::filesystem::path lines = mediaRoot / app::kGreetingLinesPath;
  const std::string text = app::DesignedGreetingLinesText();
  std::ofstream out(lines, std::ios::binary | std::ios::trunc);
  out.write(text.data(), std::streamsize(text.size()));
  out.close();
  if (!out) throw std::runtime_error("cannot write " + platform::Utf8FromPath(lines));
}

}  // namespace media
