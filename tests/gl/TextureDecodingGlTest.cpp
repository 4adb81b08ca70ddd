// The textures' decoding started before any rendering context exists, for an assumed texture limit,
// against the decoding that start-up inside the context starts itself: the same textures, level by level
// and byte for byte, and the same boxes, also where the assumed limit gives other base levels.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "MessageBoxCapture.h"
#include "TempDir.h"
#include "app/ShowStartup.h"
#include "tools/media/JpegWriter.h"
#include "tools/media/MediaImages.h"
#include "tools/media/PhotoLike.h"

namespace {

// Every level of every texture of the show, as RGBA bytes, in a fixed order of the show's slots.
std::vector<std::vector<uint8_t>> TextureBytes(const app::ShowState& show) {
  std::vector<GLuint> names(std::begin(show.PhotoTextures), std::end(show.PhotoTextures));
  names.insert(names.end(), std::begin(show.DieTextures), std::end(show.DieTextures));
  names.push_back(show.TunnelTexture);
  names.push_back(show.FlareTexture);
  std::vector<std::vector<uint8_t>> bytes;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (GLuint name : names) {
    bytes.push_back({uint8_t(name != 0)});
    if (name == 0) continue;
    glBindTexture(GL_TEXTURE_2D, name);
    for (GLint level = 0;; ++level) {
      GLint w = 0, h = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
      if (w == 0 || h == 0) break;
      std::vector<uint8_t> texels(size_t(w) * size_t(h) * 4);
      glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
      bytes.push_back(std::move(texels));
      if (w == 1 && h == 1) break;
    }
  }
  return bytes;
}

struct Loaded {
  std::vector<std::vector<uint8_t>> Textures;
  std::vector<std::string> Boxes;
};

// Start-up in a fresh context; with builtFor not 0, from a decoding started before the context for it.
Loaded LoadInContext(app::ShowInputs inputs, uint32_t builtFor) {
  if (builtFor != 0) inputs.Decoding = std::make_shared<app::TextureDecoding>(inputs, builtFor);
  GlTestContext gl(64, 64);
  MessageBoxCapture boxes;
  app::ShowState show;
  app::InitScene(show, inputs);
  Loaded loaded{TextureBytes(show), {}};
  for (const auto& box : boxes.Boxes) loaded.Boxes.push_back(box.Text);
  app::FreeShow(show);
  return loaded;
}

TEST(TextureDecodingGl, StartedBeforeTheContextItGivesTheTexturesOfALoadInsideIt) {
  TempDir dir;
  const std::filesystem::path media = dir.Path() / "media";
  WriteDefaultImages(media);
  std::filesystem::create_directories(media / "fotos");
  const struct {
    const char* Name;
    int Width, Height;
  } photos[] = {{"00-camera.jpg", 1600, 1200}, {"01-portrait.jpg", 300, 400}, {"02-wide.jpg", 800, 200}};
  for (const auto& p : photos)
    ASSERT_TRUE(WriteJpeg(media / "fotos" / p.Name, p.Width, p.Height, MakePhotoLikeRgb(p.Width, p.Height, 7).data(), 90));
  {
    std::ofstream broken(media / "fotos" / "03-broken.jpg");
    broken << "not a picture";
  }

  for (const bool crop : {false, true}) {
    app::ShowInputs inputs;
    inputs.MediaRoot = media.string();
    inputs.CropPhotos = crop;
    const Loaded inside = LoadInContext(inputs, 0);
    ASSERT_FALSE(inside.Boxes.empty());  // the broken photo's box, at least
    // The limit start-up assumes, and one far below the context's, for which every chain but the
    // smallest is built again once the context's own limit is known.
    for (const uint32_t builtFor : {app::kAssumedMaxTextureSize, 64u}) {
      SCOPED_TRACE(std::string(crop ? "cropped" : "stretched") + ", built for " + std::to_string(builtFor));
      const Loaded before = LoadInContext(inputs, builtFor);
      EXPECT_EQ(before.Boxes, inside.Boxes);
      ASSERT_EQ(before.Textures.size(), inside.Textures.size());
      for (size_t i = 0; i < inside.Textures.size(); ++i) EXPECT_TRUE(before.Textures[i] == inside.Textures[i]) << i;
    }
  }
}

}  // namespace
