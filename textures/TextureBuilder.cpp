#include "textures/TextureBuilder.h"

#include <GL/glu.h>

namespace textures {

GLuint NewTextureObject() {
  // Without a current context GL calls do nothing, but GLU's rescaling would work from limits it reads
  // back from GL and never gets: there is nothing to build.
  if (!glGetString(GL_VERSION)) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  return name;
}

GLuint BuildTexture(uint16_t width, uint16_t height, uint16_t format, const void* pixels) {
  const GLuint name = NewTextureObject();
  if (name == 0) return 0;
  // Pixel buffers have rows without gaps, so 3-byte rows of any width need an unpack alignment of 1; the
  // caller's alignment is restored afterwards.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (format == GL_RGBA)
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  else
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  return name;
}

}  // namespace textures
