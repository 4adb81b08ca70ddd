#include "textures/TextureCheck.h"

#include <new>

#include "textures/ExifOrientation.h"
#include "textures/TextureKind.h"

namespace textures {

namespace {

// Whether the loader turned the picture by its EXIF orientation.
bool TurnedUpright(const textures::TextureKind& kind, const std::string& fileName) {
  if (std::string(kind.Ending) != ".JPG") return false;
  FileSource file(fileName);
  return file.Status() == OpenStatus::Ok && ReadExifOrientation(file) != 1;
}

}  // namespace

TextureCheck CheckTextureFile(const std::string& fileName, const textures::DecodeLimits& limits) {
  const textures::TextureKind* kind = textures::TextureKindOf(fileName);
  if (!kind) return {fileName + ": not loaded: the name does not end in " + textures::TextureEndingsText(), false};
  try {
    const DecodeResult result = textures::DecodeWithinMemory(*kind, fileName, limits);
    if (!result.Ok()) {
      const std::string& reason = result.Failure.Reason;
      return {fileName + ": " + result.Failure.Text + (reason.empty() ? "" : " (" + reason + ")"), false};
    }
    const PixelBuffer& image = *result.Image;
    return {fileName + ": OK " + std::to_string(image.Width) + "x" + std::to_string(image.Height) +
                (image.Format == GL_RGBA ? " RGBA" : " RGB") + (TurnedUpright(*kind, fileName) ? ", turned upright" : ""),
            true};
  } catch (const TextureError& e) {
    return {fileName + ": " + e.what(), false};
  } catch (const std::bad_alloc&) {
    return {fileName + ": not enough memory to check it", false};
  }
}

}  // namespace textures
