#include "tools/check/MediaCheck.h"

#include <libopenmpt/libopenmpt.hpp>
#include <string>
#include <vector>

#include "app/MediaTable.h"
#include "platform/AudioPlayer.h"
#include "platform/FileSearch.h"
#include "textures/TextureCheck.h"

namespace {

// "OK <format>" or the reason the module would not play.
bool CheckModule(const std::string& path, std::string& line) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!platform::ReadModuleFile(path, 0, 0, bytes, reason)) {
    line = "not loaded: " + reason;
    return false;
  }
  try {
    openmpt::module module(bytes);
    line = "OK " + module.get_metadata("type_long") + ", " + std::to_string(int(module.get_duration_seconds())) +
           " s before it loops";
    return true;
  } catch (const std::exception& e) {
    line = std::string("not a module libopenmpt plays (") + e.what() + ")";
    return false;
  }
}

}  // namespace

std::string BudgetLine() {
  return "Pictures may use up to " + textures::MegabytesText(textures::MachineMemoryBudget()) +
         " each (the memory available now, less " + textures::MegabytesText(textures::kShowReserveBytes) +
         " for the rest of the show)\n";
}

bool CheckMediaTree(std::ostream& out, const std::string& mediaRoot) {
  bool allOk = true;
  out << BudgetLine();
  out << "Textures:\n";
  for (const app::MediaTexture& texture : app::kMediaTextures) {
    const TextureCheck check = CheckTextureFile(app::MediaPath(mediaRoot, texture.RelativePath));
    out << "  " << check.Line << "\n";
    allOk = allOk && check.Ok;
  }

  const std::string photoPattern = app::PhotoPattern(mediaRoot);
  const std::vector<std::string> photos = platform::FindFiles(photoPattern, app::kPhotoAttributes);
  out << "Photos (" << photoPattern << ", in search order; the first nine are shown):\n";
  for (size_t i = 0; i < photos.size(); ++i) {
    if (i < app::kPhotosShown) {
      const TextureCheck check = CheckTextureFile(photos[i]);
      out << "  " << (i + 1) << ". " << check.Line << "\n";
      allOk = allOk && check.Ok;
    } else {
      out << "  not shown: " << photos[i] << "\n";
    }
  }
  if (photos.size() < app::kPhotosShown) {
    out << "  only " << photos.size() << " found: the show needs at least nine JPEG files in "
        << app::PhotoFolderPath(mediaRoot) << "\n";
    allOk = false;
  }

  const std::string module = app::MediaPath(mediaRoot, app::kModulePath);
  std::string moduleLine;
  const bool moduleOk = CheckModule(module, moduleLine);
  out << "Music:\n  " << module << ": " << moduleLine << "\n";
  allOk = allOk && moduleOk;

  out << (allOk ? "The show would start without any message.\n"
                : "The show would start with messages for the items above that are not OK.\n");
  return allOk;
}
