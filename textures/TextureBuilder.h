// Turns a pixel buffer into a mipmapped OpenGL texture. Needs a current rendering context.
#pragma once
#include <GL/gl.h>

#include <cstdint>

namespace textures {

// Creates one texture object from width x height pixels (see PixelBuffer: bottom row first, rows without
// gap) and returns its name, left bound to GL_TEXTURE_2D. format GL_RGBA takes 4-byte pixels and keeps
// the alpha; any other value takes 3-byte R, G, B pixels (internal format 3). Sets the texture unit's
// environment mode to GL_MODULATE and the texture's filters to GL_LINEAR. Sides need not be powers of
// two (the image is rescaled); a zero side gives a name with no image. pixels is only read during the
// call. Checks nothing.
GLuint BuildTexture(uint16_t width, uint16_t height, uint16_t format, const void* pixels);

// The texture object every upload starts from: a new name, bound to GL_TEXTURE_2D, the texture unit's
// environment mode GL_MODULATE, linear magnification and minification (level 0 only is sampled).
// Returns 0, touching nothing, without a current context.
GLuint NewTextureObject();

}  // namespace textures
