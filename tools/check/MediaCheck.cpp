#include "tools/check/MediaCheck.h"

#include <libopenmpt/libopenmpt.hpp>
#include <string>
#include <vector>

#include "platform/AudioPlayer.h"
#include "platform/FileSearch.h"
#include "textures/TextureCheck.h"

namespace {

constexpr const char* kTextures[] = {
    "media/texturas/tunnel2.bmp", "media/texturas/Dado-1.jpg", "media/texturas/flare.jpg",
    "media/texturas/Dado-2.jpg",  "media/texturas/Dado-3.jpg", "media/texturas/Dado-4.jpg",
    "media/texturas/Dado-5.jpg",  "media/texturas/Dado-6.jpg", "media/texturas/cartel.jpg",
};
constexpr const char* kModule = "media/musica/359DOT60.IT";
constexpr size_t kPhotosShown = 9;

// "OK <format>" or the reason the module would not play.
bool CheckModule(std::string& line) {
  std::vector<uint8_t> bytes;
  std::string reason;
  if (!platform::ReadModuleFile(kModule, 0, 0, bytes, reason)) {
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

bool CheckMediaTree(std::ostream& out) {
  bool allOk = true;
  out << BudgetLine();
  out << "Textures:\n";
  for (const char* file : kTextures) {
    const TextureCheck check = CheckTextureFile(file);
    out << "  " << check.Line << "\n";
    allOk = allOk && check.Ok;
  }

  const std::vector<std::string> photos = platform::FindFiles(
      "media/fotos/*.jpg", platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem |
                               platform::kAttrArchive);
  out << "Photos (media/fotos/*.jpg, in search order; the first nine are shown):\n";
  for (size_t i = 0; i < photos.size(); ++i) {
    if (i < kPhotosShown) {
      const TextureCheck check = CheckTextureFile(photos[i]);
      out << "  " << (i + 1) << ". " << check.Line << "\n";
      allOk = allOk && check.Ok;
    } else {
      out << "  not shown: " << photos[i] << "\n";
    }
  }
  if (photos.size() < kPhotosShown) {
    out << "  only " << photos.size() << " found: the show needs at least nine JPEG files in media/fotos/\n";
    allOk = false;
  }

  std::string moduleLine;
  const bool moduleOk = CheckModule(moduleLine);
  out << "Music:\n  " << kModule << ": " << moduleLine << "\n";
  allOk = allOk && moduleOk;

  out << (allOk ? "The show would start without any message.\n"
                : "The show would start with messages for the items above that are not OK.\n");
  return allOk;
}
