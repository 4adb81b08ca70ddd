// Loading image files into textures: the decoders composed with the message box and BuildTexture.
// UI thread only, with the rendering context current.
#pragma once
#include <GL/gl.h>

#include <string>

#include "textures/DecodeAhead.h"

namespace textures {

// Runs the loader the name's ending selects (see textures::TextureKindOf), if any; the outcome shows only in
// texture and in the loader's message boxes. Exceptions of the loaders pass through.
void LoadTextureFile(const std::string& fileName, GLuint& texture);

// Each loader decodes its format, builds the texture and stores its name in texture, returning true; on
// a failure it shows the decoder's message in a box, returns false and leaves texture unchanged.
// LoadJpegTexture and LoadTgaTexture let TextureError pass (see their decoders).
bool LoadBmpTexture(const std::string& fileName, GLuint& texture);
bool LoadJpegTexture(const std::string& fileName, GLuint& texture);
bool LoadTgaTexture(const std::string& fileName, GLuint& texture);

// The UI-thread half of a load decoded elsewhere (DecodeTextureFile): the loader's box for a refused
// file, or the texture built and its name stored. A name no loader takes changes nothing. A chain's
// levels are released as they are uploaded, to recycle when given.
void LoadDecodedTexture(DecodedFile&& decoded, GLuint& texture, PixelStorePool* recycle = nullptr);

}  // namespace textures
