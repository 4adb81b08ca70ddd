// The OpenGL state the show starts from and the state each frame hands to the next, in a real context
// with the default media.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "ShowGlSupport.h"
#include "TempDir.h"
#include "app/ShowScenes.h"
#include "tools/media/MediaImages.h"

namespace {

using Matrix = std::array<GLfloat, 16>;
constexpr Matrix kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The modelview that `steps` build from the identity, worked out by OpenGL itself.
template <typename Steps>
Matrix ModelviewOf(Steps steps) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  steps();
  const Matrix m = GetMatrix(GL_MODELVIEW_MATRIX);
  glPopMatrix();
  return m;
}

void ExpectNear(const Matrix& actual, const Matrix& expected) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-4) << "element " << i;
}

}  // namespace

TEST(ShowStartGl, InitSceneLeavesLessDepthTestTexturingAndTenDistinctTextures) {
  ShowRun run(320, 240);
  app::ShowState& show = run.Live.Show;
  // With the default media no box at all; a machine without any audio device shows only the music's.
  for (const auto& box : run.Boxes.Boxes) EXPECT_EQ(box.Caption, "Sonido") << box.Text;
  if (run.Boxes.Boxes.empty()) {
    EXPECT_NE(run.Live.Music.MusicHandle, 0u);  // the default module loads
  }

  EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LESS);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(GetInt(GL_SHADE_MODEL), GL_SMOOTH);
  EXPECT_EQ(GetInt(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
  EXPECT_EQ(GetFloat4(GL_COLOR_CLEAR_VALUE), (std::array<GLfloat, 4>{0, 0, 0, 0}));
  // Nothing of the frames' state yet: light 0 and blending off, the initial blend function.
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ZERO);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

  // The textures in loading order: tunnel, die 1, flare, dice 2 to 6, poster, then the nine photos.
  const std::vector<GLuint> inLoadingOrder = {
      show.TunnelTexture,    show.DieTextures[1],   show.FlareTexture,     show.DieTextures[2],
      show.DieTextures[3],   show.DieTextures[4],   show.DieTextures[5],   show.DieTextures[6],
      show.PhotoTextures[9], show.PhotoTextures[0], show.PhotoTextures[1], show.PhotoTextures[2],
      show.PhotoTextures[3], show.PhotoTextures[4], show.PhotoTextures[5], show.PhotoTextures[6],
      show.PhotoTextures[7], show.PhotoTextures[8]};
  for (GLuint name : inLoadingOrder) {
    EXPECT_NE(name, 0u);
    EXPECT_TRUE(glIsTexture(name)) << name;
  }
  EXPECT_EQ(std::set<GLuint>(inLoadingOrder.begin(), inLoadingOrder.end()).size(), inLoadingOrder.size());
  // Mesa hands out texture names in increasing order, which shows the order they were made in.
  EXPECT_TRUE(std::is_sorted(inLoadingOrder.begin(), inLoadingOrder.end()));

  ASSERT_TRUE(show.PhotoList);
  EXPECT_EQ(show.PhotoList->size(), 11u);  // all are listed, only nine become textures
  EXPECT_NE(show.Quadric, nullptr);
  ASSERT_TRUE(show.MetaBallSet);
  EXPECT_EQ(show.MetaBallSet->Balls.size(), 5u);
  EXPECT_EQ(show.MetaBallSet->Extent, 7.5f);
  EXPECT_NE(show.TextFont->ListBase, 0u);
  EXPECT_EQ(run.Live.Clock.StartTicks, ShowRun::kStartTick);
}

// A media folder without the flare, with three photos and without the module: the flare's box, the
// photo box and the music's box in start-up's order; the quadric, the music and the clock still start,
// the missing slots stay at texture 0, and every part of the time line draws without an error.
TEST(ShowStartGl, MissingMediaGivesItsBoxesInOrderAndTheShowRunsWithWhatThereIs) {
  TempDir dir;
  const auto media = dir.Path() / "media";
  WriteDefaultImages(media);
  std::filesystem::remove(media / "texturas/flare.jpg");
  std::filesystem::remove_all(media / "fotos/viaje");
  for (const char* photo : {"04-nevada.jpg", "05-noche.jpg", "06-campo.jpg"})
    std::filesystem::remove(media / "fotos" / photo);

  ShowRun run(160, 90, dir.Path());
  app::ShowState& show = run.Live.Show;
  const auto& boxes = run.Boxes.Boxes;
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].Caption, "BMP Unit");
  EXPECT_NE(boxes[0].Text.find("media/texturas/flare.jpg"), std::string::npos) << boxes[0].Text;
  EXPECT_EQ(boxes[1].Caption, "Darorad");
  EXPECT_EQ(boxes[1].Icon, platform::MessageIcon::Error);
  EXPECT_NE(boxes[1].Text.find("Only 3 photos"), std::string::npos) << boxes[1].Text;
  EXPECT_NE(boxes[1].Text.find("media/fotos/"), std::string::npos) << boxes[1].Text;
  EXPECT_TRUE(boxes[2].Caption == "Sound" || boxes[2].Caption == "Sonido") << boxes[2].Caption;
  EXPECT_EQ(run.Live.Music.MusicHandle, 0u);

  EXPECT_EQ(show.FlareTexture, 0u);
  for (int i = 0; i < 3; ++i) EXPECT_NE(show.PhotoTextures[i], 0u) << i;
  for (int i = 3; i < 9; ++i) EXPECT_EQ(show.PhotoTextures[i], 0u) << i;
  EXPECT_NE(show.PhotoTextures[9], 0u);
  EXPECT_NE(show.Quadric, nullptr);
  EXPECT_EQ(run.Live.Clock.StartTicks, ShowRun::kStartTick);

  for (uint32_t ms : {0u, 20000u, 45000u, 120000u, 150000u, 250000u}) {
    SCOPED_TRACE(ms);
    show.PhotoIndex = 4;  // an empty slot on the metaballs
    show.NextPhotoSwitch = float(ms + 5000);
    run.FrameAt(ms);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(GetMatrix(GL_MODELVIEW_MATRIX), kIdentity);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
  }
  EXPECT_EQ(run.Window.Swaps, 6);
}

// Every frame ends with the state the next one relies on, in every part of the time line: before the
// scroller, with the scroller, with the flash card, after both.
TEST(ShowFrameGl, EachFrameHandsOnIdentityAdditiveBlendLightZeroAndWhite) {
  ShowRun run(320, 240);
  app::ShowState& show = run.Live.Show;
  struct Step {
    uint32_t ms;
    float pulse;  // set before the frame
    int32_t level;
    float pulseAfter, fadeInAfter, previousFadeIn;
  };
  const Step steps[] = {
      {0, 0.0f, 0, 0.0f, 0.0f, 0.0f},
      {20000, 0.5f, 0, 0.49f, 0.5f, 0.0f},
      {30000, 0.2f, 20, 1.0f, 0.75f, 0.5f},
      {120000, 0.0f, 16, 0.8f, 1.0f, 0.75f},
      {150000, 0.75f, 15, 0.74f, 1.0f, 1.0f},
      {250000, 0.0f, 0, 0.0f, 1.0f, 1.0f},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.ms);
    show.Pulse = s.pulse;
    run.Live.Music.MusicLevel = s.level;
    run.FrameAt(s.ms);
    ASSERT_EQ(show.Pulse, s.pulseAfter);
    ASSERT_EQ(show.FadeIn, s.fadeInAfter);

    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(GetInt(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(GetMatrix(GL_MODELVIEW_MATRIX), kIdentity);
    EXPECT_EQ(GetInt(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(GetInt(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ONE);
    EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ONE);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    // A directional light from (previous FadeIn, 10, 5); its colour (FadeIn, Pulse * FadeIn, Pulse).
    EXPECT_EQ(GetLight0(GL_POSITION), (std::array<GLfloat, 4>{s.previousFadeIn, 10, 5, 0}));
    EXPECT_EQ(GetLight0(GL_DIFFUSE),
              (std::array<GLfloat, 4>{s.fadeInAfter, s.pulseAfter * s.fadeInAfter, s.pulseAfter, 0}));
    EXPECT_EQ(GetFloat4(GL_CURRENT_COLOR), (std::array<GLfloat, 4>{1, 1, 1, 1}));
  }
  EXPECT_EQ(run.Window.Swaps, 6);
}

// The first frame draws the metaballs under the camera of the view, with light 0 still off and the
// initial blend function; from the second frame on they sit on the identity, lit, added on.
TEST(ShowFrameGl, TheFirstFrameKeepsTheCameraLightZeroOffAndTheInitialBlend) {
  ShowRun run(320, 240);
  app::ShowState& show = run.Live.Show;
  const Matrix camera = GetMatrix(GL_MODELVIEW_MATRIX);
  ExpectNear(camera, ModelviewOf([] { gluLookAt(0, 20, 120, 0, 30, 0, 0, 1, 0); }));

  app::DrawMetaBallScene(show, 0);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
  EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ZERO);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_EQ(GLuint(GetInt(GL_TEXTURE_BINDING_2D)), show.PhotoTextures[0]);  // 0 ms is no switch yet
  ExpectNear(GetMatrix(GL_MODELVIEW_MATRIX), ModelviewOf([] {
               gluLookAt(0, 20, 120, 0, 30, 0, 0, 1, 0);
               glTranslatef(0, 0, -6);
             }));
  glDisable(GL_LIGHTING);
  app::DrawBackdrop(show, 0, run.Live.Music.MusicLevel);

  show.Pulse = 0.25f;
  app::DrawMetaBallScene(show, 1000);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
  EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_ONE);
  EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ONE);
  EXPECT_EQ(GLuint(GetInt(GL_TEXTURE_BINDING_2D)), show.PhotoTextures[1]);  // the first frame above 0
  ExpectNear(GetMatrix(GL_MODELVIEW_MATRIX), ModelviewOf([] {
               glTranslatef(0, 0, -6);
               glRotatef(100.25f, 1, 1, 1);
             }));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
