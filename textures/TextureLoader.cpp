/*
 * Decodes picture files and passes the outcome to Upload, which either builds a texture or shows
 * the failure in a message box. Work decoded ahead enters through LoadDecodedTexture, which can
 * upload a finished mipmap chain directly. A TextureError from a decoder is not caught here and
 * reaches the caller.
 */
#include "textures/TextureLoader.h"

#include <utility>

#include "platform/MessageBox.h"
#include "textures/BmpDecoder.h"
#include "textures/ExifOrientation.h"
#include "textures/MipmapUpload.h"
#include "textures/TextureBuilder.h"
#include "textures/TextureKind.h"
#include "textures/TgaDecoder.h"

namespace textures {

namespace {

// On failure texture keeps its old value.
bool Upload(const DecodeResult& result, GLuint& texture) {
  if (!result.Ok()) {
    platform::ShowMessageBox(result.Failure.Text, result.Failure.Caption);
    return false;
  }
  const PixelBuffer& image = *result.Image;
  texture = BuildTexture(uint16_t(image.Width & 0xFFFF), uint16_t(image.Height & 0xFFFF), image.Format, image.Pixels.data());
  return true;
}

}  // namespace

bool LoadBmpTexture(const std::string& fileName, GLuint& texture) { return Upload(DecodeBmpFile(fileName), texture); }
bool LoadJpegTexture(const std::string& fileName, GLuint& texture) { return Upload(DecodeUprightJpegFile(fileName), texture); }
bool LoadTgaTexture(const std::string& fileName, GLuint& texture) { return Upload(DecodeTgaFile(fileName), texture); }

void LoadTextureFile(const std::string& fileName, GLuint& texture) {
  // A name with no matching kind does nothing: no message box appears and texture is unchanged.
  if (const textures::TextureKind* kind = textures::TextureKindOf(fileName))
    Upload(textures::DecodeWithinMemory(*kind, fileName, textures::MachineDecodeLimits()), texture);
}

void LoadDecodedTexture(DecodedFile&& decoded, GLuint& texture, PixelStorePool* recycle) {
  if (!decoded.Kind) return;
  // A chain takes precedence over Result, which is consulted only when there is none, whether it
  // holds a picture or a failure.
  if (decoded.Chain) {
    texture = UploadMipmapChain(std::move(*decoded.Chain), recycle);
    return;
  }
  Upload(decoded.Result, texture);
}

}  // namespace textures
