/*
 * Uploads pixel arrays and small BMP, JPEG and TGA files as textures in a real context and reads
 * the results back from OpenGL. The helpers query whichever texture is bound, so the tests rely on
 * each build or load leaving its new texture bound. Fixtures are made in memory or written to a
 * temporary folder, and captured message boxes show whether a load complained. The context has to
 * exist before the first OpenGL call and is declared first in each test.
 */
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "GlTestContext.h"
#include "MessageBoxCapture.h"
#include "TempDir.h"
#include "tests/unit/TextureFixtures.h"
#include "textures/TextureBuilder.h"
#include "textures/MipmapUpload.h"
#include "textures/TextureLoader.h"

using textures::DecodeTextureFile;
using textures::MaxTextureSize;
using textures::BuildTexture;
using textures::LoadTextureFile;
using textures::LoadBmpTexture;
using textures::LoadTgaTexture;
using textures::LoadDecodedTexture;

namespace {

// Starts at -1, so a query that OpenGL rejects cannot pass for the width 0 that a texture without
// an image reports.
GLint TexLevel0(GLenum what) {
  GLint value = -1;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, what, &value);
  return value;
}

GLint Bound() {
  GLint name = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
  return name;
}

// Level 0 of the bound texture as 4-byte RGBA pixels.
Bytes Level0() {
  // Sized from the level as OpenGL stored it, not from the source picture: a 5 x 3 source stored
  // as 4 x 4 gives 64 bytes.
  Bytes out(size_t(TexLevel0(GL_TEXTURE_WIDTH)) * TexLevel0(GL_TEXTURE_HEIGHT) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

}  // namespace

TEST(BuildTexture, StateOfRgbAndRgbaTextures) {
  GlTestContext gl;
  const Bytes rgb = Ramp(4 * 4 * 3), rgba = Ramp(4 * 4 * 4);
  // GL_MODULATE is OpenGL's initial mode, so without this change the check below would pass even
  // if BuildTexture never set it.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  const GLuint a = BuildTexture(4, 4, GL_RGB, rgb.data());
  EXPECT_EQ(Bound(), GLint(a));
  EXPECT_EQ(TexLevel0(GL_TEXTURE_INTERNAL_FORMAT), 3);
  GLint env = 0, mag = 0, min = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
  EXPECT_EQ(env, GL_MODULATE);
  EXPECT_EQ(mag, GL_LINEAR);
  EXPECT_EQ(min, GL_LINEAR);
  GLint levels = 0;  // the whole mipmap chain down to 1 x 1 is there
  // A 4 x 4 base has the levels 4, 2 and 1, so level 2 is the last and is 1 wide; a missing level
  // would report 0.
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levels);
  EXPECT_EQ(levels, 1);

  const GLuint b = BuildTexture(4, 4, GL_RGBA, rgba.data());
  EXPECT_NE(a, b);
  EXPECT_EQ(Bound(), GLint(b));
  EXPECT_EQ(TexLevel0(GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA);
  // Both sides are powers of two, so nothing is rescaled and the bytes must come back unchanged.
  EXPECT_EQ(Level0(), rgba);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(BuildTexture, RgbRowsOfAnyWidthArriveWhole) {
  GlTestContext gl;
  // 5 x 3 RGB: 15-byte rows without gaps. The reference is the same picture with rows padded to 16
  // bytes, uploaded at the default alignment of 4.
  const Bytes tight = Ramp(5 * 3 * 3, 17);
  Bytes padded;
  // Each 15-byte row gets one zero byte, which makes the 16 bytes that alignment 4 expects.
  for (int r = 0; r < 3; ++r) {
    padded.insert(padded.end(), tight.begin() + r * 15, tight.begin() + r * 15 + 15);
    padded.push_back(0);
  }
  GLuint reference = 0;
  glGenTextures(1, &reference);
  glBindTexture(GL_TEXTURE_2D, reference);
  // GLU rescales 5 x 3 to powers of two, 4 x 4, so the source bytes cannot be compared directly;
  // the reference goes through the same rescaling.
  gluBuild2DMipmaps(GL_TEXTURE_2D, 3, 5, 3, GL_RGB, GL_UNSIGNED_BYTE, padded.data());
  const Bytes expected = Level0();

  BuildTexture(5, 3, GL_RGB, tight.data());
  EXPECT_EQ(Level0(), expected);
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 4) << "the caller's unpack alignment is kept";

  const uint8_t colour[3] = {10, 200, 60};  // a plain colour survives any rescaling exactly
  Bytes plain(5 * 3 * 3);
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = colour[i % 3];
  BuildTexture(5, 3, GL_RGB, plain.data());
  const Bytes back = Level0();
  ASSERT_FALSE(back.empty());
  // Compares R, G and B and steps over the fourth byte, the alpha that the RGB source never
  // supplied.
  for (size_t i = 0; i < back.size(); i += 4) ASSERT_EQ(Bytes(&back[i], &back[i + 3]), Bytes(colour, colour + 3)) << i;
}

TEST(BuildTexture, ZeroSideGivesANameWithoutImage) {
  GlTestContext gl;
  // With a width of 0 there are no pixels to read, so a null pointer is acceptable here.
  const GLuint name = BuildTexture(0, 4, GL_RGB, nullptr);
  EXPECT_NE(name, 0u);
  EXPECT_EQ(Bound(), GLint(name));
  EXPECT_EQ(TexLevel0(GL_TEXTURE_WIDTH), 0);
}

TEST(TextureLoader, LoadsEachFormatIntoANewBoundTexture) {
  GlTestContext gl;
  TempDir dir;
  const Bytes bmpPixels = Ramp(5 * 3 * 3 + 3);  // 5 x 3, rows padded to 16 bytes (last one unpadded)
  Bytes bmpData;
  for (int r = 0; r < 3; ++r) {
    bmpData.insert(bmpData.end(), bmpPixels.begin() + r * 15, bmpPixels.begin() + r * 15 + 15);
    if (r < 2) bmpData.push_back(0);
  }
  // The names mix upper and lower case to show that the extension's case does not matter. BMP and
  // the run-length TGA give 3 components, JPEG and the 32-bit TGA give GL_RGBA, and the 5 x 3 BMP
  // ends up 4 x 4. In the run-length data 0x83 has its top bit set and a count of 3 + 1 = 4, so
  // one colour fills all 2 x 2 pixels.
  struct Case {
    std::string name;
    GLint internalFormat, width, height;
  } cases[] = {
      {dir.Write("t.BMP", MakeBmp({.Width = 4, .Height = 2}, Ramp(24))), 3, 4, 2},
      {dir.Write("o.bmp", MakeBmp({.Width = 5, .Height = 3}, bmpData)), 3, 4, 4},
      {dir.Write("p.Jpg", EncodeJpeg(16, 8, Bytes(16 * 8 * 3, 90).data(), 100)), GL_RGBA, 16, 8},
      {dir.Write("a.tga", MakeTga({.Depth = 32}, Ramp(16))), GL_RGBA, 2, 2},
      {dir.Write("r.TGA", MakeTga({.ImageType = 10}, {0x83, 1, 2, 3})), 3, 2, 2},
  };
  MessageBoxCapture boxes;
  GLuint previous = 0;
  for (const Case& c : cases) {
    GLuint texture = 0;
    LoadTextureFile(c.name, texture);
    ASSERT_NE(texture, 0u) << c.name;
    // No texture is deleted between the cases, so a repeated name would mean that an earlier
    // texture had been reused.
    EXPECT_NE(texture, previous);
    previous = texture;
    EXPECT_EQ(Bound(), GLint(texture));
    EXPECT_EQ(TexLevel0(GL_TEXTURE_INTERNAL_FORMAT), c.internalFormat) << c.name;
    EXPECT_EQ(TexLevel0(GL_TEXTURE_WIDTH), c.width) << c.name;
    EXPECT_EQ(TexLevel0(GL_TEXTURE_HEIGHT), c.height) << c.name;
  }
  EXPECT_TRUE(boxes.Boxes.empty());

  GLuint texture = 42;
  EXPECT_TRUE(LoadBmpTexture(cases[0].name, texture));
  // The file's first pixel is the lower left one, stored blue first; its third byte, 2, must
  // therefore arrive as red at index 0.
  EXPECT_EQ(Level0()[0], 2) << "B, G, R became R, G, B";
  EXPECT_TRUE(LoadTgaTexture(dir.Write("empty.tga", MakeTga({.Width = 0}, {})), texture));
  EXPECT_EQ(TexLevel0(GL_TEXTURE_WIDTH), 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A BMP with a zero side builds a texture without an image and shows no box, whatever its bit count and
// whether it is loaded at once or decoded ahead.
TEST(TextureLoader, ZeroSideBmpGivesANameWithoutImageAndNoBox) {
  GlTestContext gl;
  TempDir dir;
  MessageBoxCapture boxes;
  // Covers either side being zero, a negative height, which marks a top-down BMP, together with 8
  // bits per pixel, and a header that announces 6 image bytes although it has no rows.
  const BmpSpec specs[] = {{.Width = 0}, {.Height = 0}, {.Width = 0, .Height = -3, .BitCount = 8}, {.Height = 0, .SizeImage = 6}};
  for (const BmpSpec& spec : specs) {
    const std::string name = dir.Write("zero.bmp", MakeBmp(spec, Ramp(6)));
    GLuint direct = 0, ahead = 0;
    LoadTextureFile(name, direct);
    LoadDecodedTexture(DecodeTextureFile(name, MaxTextureSize()), ahead);
    for (GLuint texture : {direct, ahead}) {
      ASSERT_NE(texture, 0u) << spec.Width << "x" << spec.Height;
      // The second load left its own texture bound, so each one is bound again before its size is
      // queried.
      glBindTexture(GL_TEXTURE_2D, texture);
      EXPECT_EQ(TexLevel0(GL_TEXTURE_WIDTH), 0);
    }
  }
  EXPECT_TRUE(boxes.Boxes.empty());
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
