// Turns a mipmap chain built in memory (MipmapChain.h) into an OpenGL texture. Needs a current
// rendering context; call from the thread that owns it.
#pragma once
#include <GL/gl.h>

#include <cstdint>

#include "textures/MipmapChain.h"

namespace textures {

// Creates one texture object holding chain's levels as levels 0, 1, ... and returns its name, left
// bound to GL_TEXTURE_2D: the same texture and state BuildTexture gives for the chain's picture.
// Format GL_RGBA keeps the alpha (internal format GL_RGBA); any other takes 3-byte pixels (internal
// format 3). Sets the texture unit's environment mode to GL_MODULATE and the texture's filters to
// GL_LINEAR; the caller's unpack alignment, row length and skips are restored. An empty chain gives a
// name with no image. Returns 0, touching nothing, without a current context.
GLuint UploadMipmapChain(const MipmapChain& chain);
// The same, releasing each level's pixels as soon as OpenGL has copied them, so that a large chain and
// its texture are not both held in full (to recycle, when given, for the next chain); chain keeps its
// level sizes.
GLuint UploadMipmapChain(MipmapChain&& chain, PixelStorePool* recycle = nullptr);

// The largest texture side the current context accepts (GL_MAX_TEXTURE_SIZE), for BuildMipmapChain;
// 0 without a current context. On Mesa this is the bound GLU's proxy-texture check comes down to.
uint32_t MaxTextureSize();

}  // namespace textures
