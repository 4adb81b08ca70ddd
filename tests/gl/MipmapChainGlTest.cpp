// The mipmap chain built in memory and uploaded level by level against gluBuild2DMipmaps (through
// BuildTexture) in a real context: the same levels, the same sizes, every pixel within one unit.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "tests/unit/MipmapTestPictures.h"
#include "textures/MipmapChain.h"
#include "textures/MipmapUpload.h"
#include "textures/TextureBuilder.h"

using textures::MipmapChain;
using textures::BuildMipmapChain;
using textures::UploadMipmapChain;
using textures::MaxTextureSize;
using textures::PixelBuffer;
using textures::BuildTexture;

namespace {

struct TextureLevel {
  GLint Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;
};

// Every level of texture name as bytes of format (GL_RGB or GL_RGBA), down to 1 x 1 or the first level
// the texture does not have (asking past the implementation's last level would be an error).
std::vector<TextureLevel> ReadLevels(GLuint name, GLenum format) {
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::vector<TextureLevel> levels;
  for (GLint level = 0;; ++level) {
    TextureLevel l;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &l.Width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &l.Height);
    if (l.Width == 0 || l.Height == 0) break;
    l.Pixels.resize(size_t(l.Width) * l.Height * (format == GL_RGBA ? 4 : 3));
    glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, l.Pixels.data());
    levels.push_back(std::move(l));
    if (levels.back().Width == 1 && levels.back().Height == 1) break;
  }
  return levels;
}

struct Case {
  uint32_t Width, Height;
};

// The sizes photos come in, plus the edges of GLU's arithmetic: a whole-number ratio on the row axis
// (3 x 4, 3 x 1, 49152 x 2), sides past the largest texture (40000 x 3, 2 x 50000), single rows and
// columns, and pictures that need no resampling.
const Case kCases[] = {{1, 1},       {5, 3},     {640, 480}, {1024, 768}, {4000, 3000}, {1000, 3000},
                       {3, 4},       {3, 1},     {1, 6},     {7, 1},      {256, 256},   {64, 2},
                       {40000, 3},   {2, 50000}, {49152, 2}, {33, 17}};

class MipmapChainVsGlu : public ::testing::TestWithParam<uint16_t> {};

TEST_P(MipmapChainVsGlu, EveryLevelMatchesWithinOneUnit) {
  const uint16_t format = GetParam();
  GlTestContext gl(16, 16);
  const uint32_t maxSize = MaxTextureSize();
  ASSERT_GT(maxSize, 0u);
  uint32_t seed = 1;
  for (const Case& c : kCases) {
    for (PictureContent content : {PictureContent::Photo, PictureContent::Noise}) {
      const std::string what = std::to_string(c.Width) + "x" + std::to_string(c.Height) +
                               (content == PictureContent::Photo ? " photo" : " noise");
      SCOPED_TRACE(what);
      const PixelBuffer image = MakeMipmapPicture(c.Width, c.Height, format, content, seed++);
      const GLuint reference = BuildTexture(uint16_t(c.Width), uint16_t(c.Height), format, image.Pixels.data());
      const std::vector<TextureLevel> expected = ReadLevels(reference, format);
      glDeleteTextures(1, &reference);

      const MipmapChain chain = BuildMipmapChain(image, maxSize);
      const GLuint ours = UploadMipmapChain(chain);
      ASSERT_NE(ours, 0u);
      const std::vector<TextureLevel> actual = ReadLevels(ours, format);
      glDeleteTextures(1, &ours);

      ASSERT_EQ(actual.size(), expected.size());
      ASSERT_EQ(chain.Levels.size(), expected.size());
      size_t differing = 0;
      for (size_t level = 0; level < expected.size(); ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        ASSERT_EQ(actual[level].Width, expected[level].Width);
        ASSERT_EQ(actual[level].Height, expected[level].Height);
        EXPECT_EQ(chain.Levels[level].Pixels, actual[level].Pixels);  // the upload keeps every byte
        int worst = 0;
        for (size_t i = 0; i < expected[level].Pixels.size(); ++i) {
          const int d = std::abs(int(actual[level].Pixels[i]) - int(expected[level].Pixels[i]));
          worst = std::max(worst, d);
          differing += d != 0;
        }
        EXPECT_LE(worst, 1);
      }
      if (differing) std::printf("%s: %zu bytes differ by one\n", what.c_str(), differing);
    }
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

INSTANTIATE_TEST_SUITE_P(Formats, MipmapChainVsGlu, ::testing::Values(uint16_t(GL_RGB), uint16_t(GL_RGBA)),
                         [](const auto& info) { return info.param == GL_RGBA ? "Rgba" : "Rgb"; });

}  // namespace
