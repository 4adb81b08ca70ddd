#include "textures/MipmapUpload.h"

#include <vector>

#include "textures/TextureBuilder.h"

namespace textures {

namespace {

// Uploads chain's levels; with release not null (chain itself), frees each level's pixels once copied.
GLuint UploadLevels(const MipmapChain& chain, MipmapChain* release, PixelStorePool* recycle) {
  const GLuint name = NewTextureObject();
  if (name == 0) return 0;
  // Levels have rows without gaps, so 3-byte rows of any width need an unpack alignment of 1 and no
  // row length or skips; the caller's settings come back afterwards.
  GLint alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
  glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  const bool rgba = chain.Format == GL_RGBA;
  // While the levels arrive the filter is a mipmap one, so that the driver lays out storage for the whole
  // chain when level 0 comes; with GL_LINEAR it makes a single-level image first and keeps it beside the
  // full chain until the texture is first drawn (Mesa: a third more memory and first-touch time). The
  // designed GL_LINEAR is set once the last level is in, before anything can draw with the texture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  for (size_t level = 0; level < chain.Levels.size(); ++level) {
    const MipmapLevel& l = chain.Levels[level];
    glTexImage2D(GL_TEXTURE_2D, GLint(level), rgba ? GL_RGBA : 3, GLsizei(l.Width), GLsizei(l.Height), 0,
                 rgba ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, l.Pixels.data());
    if (release && recycle)
      recycle->Give(std::move(release->Levels[level].Pixels));
    else if (release)
      std::vector<uint8_t>().swap(release->Levels[level].Pixels);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
  return name;
}

}  // namespace

GLuint UploadMipmapChain(const MipmapChain& chain) { return UploadLevels(chain, nullptr, nullptr); }

GLuint UploadMipmapChain(MipmapChain&& chain, PixelStorePool* recycle) { return UploadLevels(chain, &chain, recycle); }

uint32_t MaxTextureSize() {
  if (!glGetString(GL_VERSION)) return 0;
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  return size > 0 ? uint32_t(size) : 0;
}

}  // namespace textures
