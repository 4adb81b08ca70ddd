#include "tools/check/MediaCheck.h"

#include <filesystem>
#include <string>
#include <vector>

#include "app/MediaTable.h"
#include "platform/FileSearch.h"
#include "platform/Utf8Path.h"
#include "textures/DecodeLimits.h"
#include "textures/TextureCheck.h"
#include "textures/TextureKind.h"
#include "tools/check/GreetingCheck.h"
#include "tools/check/ModuleCheck.h"
#include "tools/check/PhotoFolderCheck.h"

using textures::DecodeLimits;
using textures::TextureCheck;
using textures::CheckTextureFile;
using textures::TextureKind;

std::string BudgetLine() {
  return "Pictures may use up to " + textures::MegabytesText(textures::MachineMemoryBudget()) +
         " each (the memory available now, less " + textures::MegabytesText(textures::kShowReserveBytes) +
         " for the rest of the show)\n";
}

bool CheckMediaTree(std::ostream& out, const std::string& mediaRoot, const std::string& linesFile) {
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
  for (const std::string& skipped : SkippedPhotoLines(app::PhotoFolderPath(mediaRoot))) out << "  " << skipped << "\n";

  const std::string module = app::MediaPath(mediaRoot, app::kModulePath);
  const ModuleCheck moduleCheck = CheckModuleFile(module);
  out << "Music:\n  " << module << ": " << moduleCheck.Line << "\n";
  allOk = allOk && moduleCheck.Ok;

  bool linesOk = true;
  out << "Greeting lines:\n";
  const bool ownFile = linesFile.empty();
  for (const std::string& line :
       CheckGreetingLines(ownFile ? app::MediaPath(mediaRoot, app::kGreetingLinesPath) : linesFile, ownFile, linesOk))
    out << "  " << line << "\n";
  allOk = allOk && linesOk;

  out << (allOk ? "The show would start without any message.\n"
                : "The show would start with messages for the items above that are not OK.\n");
  return allOk;
}

bool CheckNamedFile(std::ostream& out, const std::string& file) {
  if (LooksLikeModule(file)) {
    const ModuleCheck module = CheckModuleFile(file);
    out << file << ": " << module.Line;
    if (module.Ok)
      out << "; the show plays it, looping, as " << app::kModulePath << " in its media folder (copy it there under that name)";
    out << "\n";
    return module.Ok;
  }
  if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".txt") == 0) {
    bool ok = false;
    for (const std::string& line : CheckGreetingLines(file, false, ok)) out << line << "\n";
    return ok;
  }
  if (!textures::TextureKindOf(file)) {
    std::error_code ec;
    if (!std::filesystem::exists(platform::PathFromUtf8(file), ec))
      out << file << ": no such file\n";
    else
      out << file << ": not loaded: neither music nor a picture the show loads (.bmp, .jpg, .tga); "
          << SkippedPictureHint(file) << "\n";
    return false;
  }
  const TextureCheck check = CheckTextureFile(file);
  out << check.Line << "\n";
  return check.Ok;
}
