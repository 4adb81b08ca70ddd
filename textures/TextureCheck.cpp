#include "textures/TextureCheck.h"

#include <new>

#include "textures/BmpDecoder.h"
#include "textures/ExifOrientation.h"
#include "textures/TextureKind.h"
#include "textures/TgaDecoder.h"

namespace {

DecodeResult Decode(TextureKind kind, const std::string& fileName, bool& turned) {
  switch (kind) {
    case TextureKind::Bmp: return DecodeBmpFile(fileName);
    case TextureKind::Jpeg: return DecodeUprightJpegFile(fileName, &turned);
    case TextureKind::Tga: return DecodeTgaFile(fileName);
    case TextureKind::None: break;
  }
  return {};
}

}  // namespace

TextureCheck CheckTextureFile(const std::string& fileName) {
  const TextureKind kind = TextureKindOf(fileName);
  if (kind == TextureKind::None) return {fileName + ": not loaded: the name does not end in .bmp, .jpg or .tga", false};
  try {
    bool turned = false;
    const DecodeResult result = Decode(kind, fileName, turned);
    if (!result.Ok()) return {fileName + ": " + result.Failure.Text, false};
    const PixelBuffer& image = *result.Image;
    return {fileName + ": OK " + std::to_string(image.Width) + "x" + std::to_string(image.Height) +
                (image.Format == GL_RGBA ? " RGBA" : " RGB") + (turned ? ", turned upright" : ""),
            true};
  } catch (const TextureError& e) {
    return {fileName + ": " + e.what(), false};
  } catch (const std::bad_alloc&) {
    return {fileName + ": out of memory", false};
  }
}
