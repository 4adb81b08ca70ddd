// The state UploadMipmapChain leaves: the same as BuildTexture's.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "GlTestContext.h"
#include "textures/MipmapChain.h"
#include "textures/MipmapUpload.h"

using textures::MipmapChain;
using textures::BuildMipmapChain;
using textures::UploadMipmapChain;
using textures::MaxTextureSize;
using textures::PixelBuffer;

namespace {

GLint Bound() {
  GLint name = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  return name;
}

// The value starts at -1, so a query that OpenGL rejects shows up as -1, while a level without an
// image gives a width of 0.
GLint LevelParameter(GLint level, GLenum what) {
  GLint value = -1;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, what, &value);
  return value;
}

// Byte i holds i * 7 modulo 256. As 7 is odd, the values repeat only after 256 bytes, so a shifted
// or skipped row changes the picture.
PixelBuffer Ramp(uint32_t width, uint32_t height, uint16_t format) {
  PixelBuffer image;
  image.Width = width;
  image.Height = height;
  image.Format = format;
  image.Pixels.resize(size_t(width) * height * image.BytesPerPixel());
  for (size_t i = 0; i < image.Pixels.size(); ++i) image.Pixels[i] = uint8_t(i * 7);
  return image;
}

}  // namespace

TEST(UploadMipmapChain, TextureStateAndFormats) {
  GlTestContext gl;
  // GL_MODULATE is OpenGL's initial environment mode, so without this change the check for it
  // below would pass even if the upload set nothing.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  // Four unpack settings away from their defaults (4, 0, 0, 0). Applied to the upload they would
  // make OpenGL read from the wrong offsets, and the end of the test expects each one back
  // unchanged.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 3);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 1);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 2);

  const GLuint rgb = UploadMipmapChain(BuildMipmapChain(Ramp(5, 3, GL_RGB), MaxTextureSize()));
  ASSERT_NE(rgb, 0u);
  EXPECT_EQ(Bound(), GLint(rgb));
  // The RGB texture reports the component count 3 as its internal format, whereas the RGBA one
  // below reports the enum GL_RGBA.
  EXPECT_EQ(LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), 3);
  // A width of 5 is resampled to 4, so the widths run 4, 2, 1 over levels 0 to 2, and level 3 has
  // no image.
  EXPECT_EQ(LevelParameter(0, GL_TEXTURE_WIDTH), 4);
  EXPECT_EQ(LevelParameter(2, GL_TEXTURE_WIDTH), 1);
  EXPECT_EQ(LevelParameter(3, GL_TEXTURE_WIDTH), 0);
  GLint env = 0, mag = 0, min = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
  EXPECT_EQ(env, GL_MODULATE);
  EXPECT_EQ(mag, GL_LINEAR);
  // OpenGL starts a texture with GL_NEAREST_MIPMAP_LINEAR here, so GL_LINEAR shows that the upload
  // set the filter itself.
  EXPECT_EQ(min, GL_LINEAR);

  const GLuint rgba = UploadMipmapChain(BuildMipmapChain(Ramp(2, 2, GL_RGBA), MaxTextureSize()));
  EXPECT_NE(rgba, rgb);
  EXPECT_EQ(Bound(), GLint(rgba));
  EXPECT_EQ(LevelParameter(0, GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);

  GLint alignment = 0, rowLength = 0, skipRows = 0, skipPixels = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
  glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
  glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
  EXPECT_EQ(alignment, 8);
  EXPECT_EQ(rowLength, 3);
  EXPECT_EQ(skipRows, 1);
  EXPECT_EQ(skipPixels, 2);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(UploadMipmapChain, AnEmptyChainGivesANameWithoutImage) {
  GlTestContext gl;
  MipmapChain empty;
  const GLuint name = UploadMipmapChain(empty);
  EXPECT_NE(name, 0u);
  EXPECT_EQ(Bound(), GLint(name));
  EXPECT_EQ(LevelParameter(0, GL_TEXTURE_WIDTH), 0);
  EXPECT_GE(MaxTextureSize(), 1024u);
}

// Moved, the chain's levels are freed or, with a pool, given to it (a new chain's storage then is theirs).
TEST(UploadMipmapChain, AMovedChainGivesTheSameTextureAndReleasesItsLevels) {
  GlTestContext gl;
  const MipmapChain kept = BuildMipmapChain(Ramp(7, 5, GL_RGBA), MaxTextureSize());
  for (const bool recycled : {false, true}) {
    SCOPED_TRACE(recycled ? "into a pool" : "freed");
    textures::PixelStorePool pool(1u << 20);
    // Each pass moves from a fresh copy, so kept stays whole as the reference for both textures
    // and for the level sizes.
    MipmapChain moved = kept;
    const GLuint fromKept = UploadMipmapChain(kept);
    // Taken before the move, because the level's vector is empty afterwards. The address is
    // compared and not read through.
    const uint8_t* baseStorage = moved.Levels[0].Pixels.data();
    const GLuint fromMoved = UploadMipmapChain(std::move(moved), recycled ? &pool : nullptr);
    size_t levelBytes = 0;
    for (const auto& level : kept.Levels) levelBytes += level.Pixels.size();
    EXPECT_EQ(pool.HeldBytes(), recycled ? levelBytes : 0u);
    if (recycled) {
      // Asking for level 0's size must return the very storage that level had, which shows that
      // the pool received the buffer itself and not a copy.
      EXPECT_EQ(pool.Take(kept.Levels[0].Pixels.size()).data(), baseStorage);
    }
    // The moved chain is inspected on purpose: its levels keep their count and widths and lose
    // just their pixels. The loop indexes both chains by kept's count, so a mismatch has to stop
    // the test here.
    ASSERT_EQ(moved.Levels.size(), kept.Levels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (size_t level = 0; level < kept.Levels.size(); ++level) {
      EXPECT_TRUE(moved.Levels[level].Pixels.empty()) << "level " << level;
      EXPECT_EQ(moved.Levels[level].Width, kept.Levels[level].Width);
      std::vector<uint8_t> a(kept.Levels[level].Pixels.size()), b(a.size());
      glBindTexture(GL_TEXTURE_2D, fromKept);
      glGetTexImage(GL_TEXTURE_2D, GLint(level), GL_RGBA, GL_UNSIGNED_BYTE, a.data());
      glBindTexture(GL_TEXTURE_2D, fromMoved);
      glGetTexImage(GL_TEXTURE_2D, GLint(level), GL_RGBA, GL_UNSIGNED_BYTE, b.data());
      EXPECT_EQ(a, kept.Levels[level].Pixels) << "level " << level;
      EXPECT_EQ(b, a) << "level " << level;
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
