#include "textures/TextureCheck.h"

#include <new>

#include "textures/BmpDecoder.h"
#include "textures/JpegDecoder.h"
#include "textures/TextureKind.h"
#include "textures/TgaDecoder.h"

namespace {

DecodeResult Decode(TextureKind kind, const std::string& fileName, const textures::DecodeLimits& limits) {
  switch (kind) {
    case TextureKind::Bmp: return DecodeBmpFile(fileName, limits);
    case TextureKind::Jpeg: return DecodeJpegFile(fileName, limits);
    case TextureKind::Tga: return DecodeTgaFile(fileName, limits);
    case TextureKind::None: break;
  }
  return {};
}

}  // namespace

TextureCheck CheckTextureFile(const std::string& fileName, const textures::DecodeLimits& limits) {
  const TextureKind kind = TextureKindOf(fileName);
  if (kind == TextureKind::None) return {fileName + ": not loaded: the name does not end in .bmp, .jpg or .tga", false};
  try {
    const DecodeResult result = Decode(kind, fileName, limits);
    if (!result.Ok()) {
      const std::string& reason = result.Failure.Reason;
      return {fileName + ": " + result.Failure.Text + (reason.empty() ? "" : " (" + reason + ")"), false};
    }
    const PixelBuffer& image = *result.Image;
    return {fileName + ": OK " + std::to_string(image.Width) + "x" + std::to_string(image.Height) +
                (image.Format == GL_RGBA ? " RGBA" : " RGB"),
            true};
  } catch (const TextureError& e) {
    return {fileName + ": " + e.what(), false};
  } catch (const std::bad_alloc&) {
    return {fileName + ": out of memory", false};
  }
}
