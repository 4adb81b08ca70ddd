// --fit crop: the photos' textures hold the centred 4:3 part of each photo; stretch holds all of it.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

#include "GlTestContext.h"
#include "MessageBoxCapture.h"
#include "TempDir.h"
#include "app/ShowStartup.h"
#include "tools/media/JpegWriter.h"
#include "tools/media/MediaImages.h"

namespace {

constexpr uint8_t kRed[3] = {230, 20, 20}, kGreen[3] = {20, 230, 20}, kBlue[3] = {20, 20, 230};

// A photo whose centred 4:3 part is green, and whose parts outside it are red (top or left) and blue
// (bottom or right). Top row first.
void WritePhoto(const std::filesystem::path& file, int width, int height) {
  const bool tall = width * 3 < height * 4;
  const int keptWidth = tall ? width : height * 4 / 3, keptHeight = tall ? width * 3 / 4 : height;
  const int left = (width - keptWidth) / 2, top = (height - keptHeight) / 2;
  std::vector<uint8_t> rgb;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int along = tall ? y : x, start = tall ? top : left, length = tall ? keptHeight : keptWidth;
      const uint8_t* colour = along < start ? kRed : along >= start + length ? kBlue : kGreen;
      rgb.insert(rgb.end(), colour, colour + 3);
    }
  ASSERT_TRUE(WriteJpeg(file, width, height, rgb.data(), 95));
}

// The texture's level 0 colour at (u, v) in 0..1 from the bottom-left.
std::vector<int> TexelAt(GLuint texture, float u, float v) {
  glBindTexture(GL_TEXTURE_2D, texture);
  GLint w = 0, h = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
  std::vector<uint8_t> texels(size_t(w) * size_t(h) * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  const uint8_t* p = &texels[(size_t(v * float(h - 1)) * size_t(w) + size_t(u * float(w - 1))) * 4];
  return {p[0], p[1], p[2]};
}

bool Near(const std::vector<int>& got, const uint8_t* want) {
  for (int c = 0; c < 3; ++c)
    if (std::abs(got[c] - int(want[c])) > 40) return false;
  return true;
}

TEST(PhotoFitGl, CropKeepsTheCentreOfPortraitsAndPanoramas) {
  TempDir dir;
  const std::filesystem::path media = dir.Path() / "media";
  WriteDefaultImages(media);
  WritePhoto(media / "fotos" / "00-portrait.jpg", 300, 400);  // sorts first: photo texture 0
  WritePhoto(media / "fotos" / "00-wide.jpg", 800, 200);      // photo texture 1

  for (bool crop : {true, false}) {
    GlTestContext gl(64, 64);
    MessageBoxCapture boxes;
    app::ShowState show;
    app::ShowInputs inputs;
    inputs.MediaRoot = media.string();
    inputs.CropPhotos = crop;
    app::InitScene(show, inputs);
    EXPECT_TRUE(boxes.Boxes.empty()) << boxes.Boxes.front().Text;
    const GLuint portrait = show.PhotoTextures[0], wide = show.PhotoTextures[1];
    ASSERT_NE(portrait, 0u);
    ASSERT_NE(wide, 0u);
    // Texture rows run bottom up: the portrait's top (red) is at v = 1, the panorama's left (red) at u = 0.
    for (float t : {0.1f, 0.5f, 0.9f}) {
      EXPECT_TRUE(Near(TexelAt(portrait, 0.5f, 0.9f), crop ? kGreen : kRed)) << "crop " << crop;
      EXPECT_TRUE(Near(TexelAt(portrait, t, 0.5f), kGreen)) << "crop " << crop;
      EXPECT_TRUE(Near(TexelAt(portrait, 0.5f, 0.1f), crop ? kGreen : kBlue)) << "crop " << crop;
      EXPECT_TRUE(Near(TexelAt(wide, 0.1f, t), crop ? kGreen : kRed)) << "crop " << crop;
      EXPECT_TRUE(Near(TexelAt(wide, 0.5f, t), kGreen)) << "crop " << crop;
      EXPECT_TRUE(Near(TexelAt(wide, 0.9f, t), crop ? kGreen : kBlue)) << "crop " << crop;
    }
    app::FreeShow(show);
  }
}

}  // namespace
