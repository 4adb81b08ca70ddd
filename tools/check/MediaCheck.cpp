#include "tools/check/MediaCheck.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/FileSearch.h"
#include "textures/TextureCheck.h"
#include "textures/TextureKind.h"
#include "tools/check/GreetingCheck.h"
#include "tools/check/ModuleCheck.h"
#include "tools/check/PhotoFolderCheck.h"

namespace {

constexpr const char* kTextures[] = {
    "texturas/tunnel2.bmp", "texturas/Dado-1.jpg", "texturas/flare.jpg", "texturas/Dado-2.jpg",
    "texturas/Dado-3.jpg",  "texturas/Dado-4.jpg", "texturas/Dado-5.jpg", "texturas/Dado-6.jpg",
    "texturas/cartel.jpg",
};
constexpr const char* kModule = "musica/359DOT60.IT";
constexpr size_t kPhotosShown = 9;

std::string MediaPath(const std::string& root, const std::string& relative) {
  if (root.empty() || root.back() == '/') return root + relative;
  return root + "/" + relative;
}

}  // namespace

bool CheckMediaTree(std::ostream& out, const std::string& mediaRoot, const std::string& linesFile) {
  bool allOk = true;
  out << "Textures:\n";
  for (const char* file : kTextures) {
    const TextureCheck check = CheckTextureFile(MediaPath(mediaRoot, file));
    out << "  " << check.Line << "\n";
    allOk = allOk && check.Ok;
  }

  const std::string photoFolder = MediaPath(mediaRoot, "fotos/");
  const std::vector<std::string> photos = platform::FindFiles(
      photoFolder + "*.jpg", platform::kAttrReadOnly | platform::kAttrHidden | platform::kAttrSystem |
                               platform::kAttrArchive);
  out << "Photos (" << photoFolder << "*.jpg, in search order; the first nine are shown):\n";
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
    out << "  only " << photos.size() << " found: the show needs at least nine JPEG files in " << photoFolder << "\n";
    allOk = false;
  }
  for (const std::string& skipped : SkippedPhotoLines(photoFolder)) out << "  " << skipped << "\n";

  const std::string module = MediaPath(mediaRoot, kModule);
  const ModuleCheck moduleCheck = CheckModuleFile(module);
  out << "Music:\n  " << module << ": " << moduleCheck.Line << "\n";
  allOk = allOk && moduleCheck.Ok;

  bool linesOk = true;
  out << "Greeting lines:\n";
  for (const std::string& line : CheckGreetingLines(linesFile.empty() ? MediaPath(mediaRoot, "saludo.txt") : linesFile,
                                                    linesFile.empty(), linesOk))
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
      out << "; the show plays it, looping, as " << kModule << " in its media folder (copy it there under that name)";
    out << "\n";
    return module.Ok;
  }
  if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".txt") == 0) {
    bool ok = false;
    for (const std::string& line : CheckGreetingLines(file, false, ok)) out << line << "\n";
    return ok;
  }
  if (TextureKindOf(file) == TextureKind::None) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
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
