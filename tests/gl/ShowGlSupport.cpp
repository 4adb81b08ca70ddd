/*
 * Runs the live show against a clock and desktop the test controls, and judges its pictures. The
 * constructor replaces the tick and desktop sources, then starts the show; FrameAt sets Now and
 * runs an idle pass, and Picture reads back the result for CompareWithReference. The OpenGL
 * getters read the current context, so they need one alive.
 */
#include "ShowGlSupport.h"

#include <GL/glu.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "DefaultMedia.h"
#include "app/Frame.h"
#include "glcontext/UglContext.h"

using glcontext::CreateRenderContext;
using glcontext::SetupViewport;
using glcontext::DestroyRenderContext;

ShowRun::ShowRun(int width, int height, const std::filesystem::path& folder)
    : Gl(width, height), Window(width, height) {
  // The source reads Now through this object at each call, so assigning Now is enough to move the
  // show's clock.
  previousTicks_ = platform::SetTickSource([this] { return Now; });
  previousDesktop_ = platform::SetDesktopRectSource([width, height] { return platform::Rect{0, 0, width, height}; });
  folder_.emplace(folder.empty() ? DefaultMediaFolder() : folder);

  CreateRenderContext(Window);
  SetupViewport(width, height);
  app::ShowInputs inputs;
  inputs.Desktop = {0, 0, width, height};
  app::StartLiveShow(Live, inputs);
}

ShowRun::~ShowRun() {
  app::ReleaseMusic();
  Live.Show.Quadric.reset();
  DestroyRenderContext();
  app::FreeShow(Live.Show);
  Live.Show.TextFont.reset();
  folder_.reset();
  // Both sources are put back after the show is freed; the tick source left in place would read
  // Now from a destroyed object.
  platform::SetDesktopRectSource(previousDesktop_);
  platform::SetTickSource(previousTicks_);
}

void ShowRun::FrameAt(uint32_t showMs) {
  // The time is set from the start tick, not stepped, so a test may repeat a time or go back.
  Now = Live.Clock.StartTicks + showMs;
  bool done = true;
  app::ApplicationEvents2Idle(done, Live, [this](const std::string& caption) { Window.SetCaption(caption); });
}

PngImage ShowRun::Picture() const {
  PngImage image{Gl.Width(), Gl.Height(), Gl.ReadPixels()};
  // Alpha is overwritten so that what blending left in the framebuffer's alpha doesn't reach the
  // picture.
  for (size_t i = 3; i < image.Pixels.size(); i += 4) image.Pixels[i] = 255;
  return image;
}

size_t PixelsOffBy(const PngImage& image, const PngImage& reference, int tolerance) {
  size_t off = 0;
  for (size_t i = 0; i + 3 < image.Pixels.size(); i += 4)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int(image.Pixels[i + c]) - int(reference.Pixels[i + c])) > tolerance) {
        // One channel is enough: leaving the channel loop counts the pixel once.
        ++off;
        break;
      }
  return off;
}

bool UpdatingReferences() {
  const char* update = std::getenv("DARORAD_UPDATE_REFERENCE");
  return update && std::string(update) == "1";
}

std::string CompareWithReference(const std::string& name, const PngImage& image) {
  const char* root = std::getenv("DARORAD_SOURCE_DIR");
  const std::string reference = std::string(root ? root : DARORAD_SOURCE_TREE) + "/tests/reference/" + name + ".png";
  if (UpdatingReferences()) {
    WritePng(reference, image);
    return "";
  }
  const std::string actual = testing::TempDir() + name + "-actual.png";
  PngImage expected;
  // A failed read becomes the returned text, with this run's picture kept for a look.
  try {
    expected = ReadPng(reference);
  } catch (const std::exception& e) {
    WritePng(actual, image);
    return std::string(e.what()) + "; this run's picture is " + actual;
  }
  // Sizes must agree before PixelsOffBy, which indexes both pictures by the first one's length.
  if (expected.Width != image.Width || expected.Height != image.Height) {
    WritePng(actual, image);
    return reference + " is " + std::to_string(expected.Width) + "x" + std::to_string(expected.Height) +
           ", the picture " + std::to_string(image.Width) + "x" + std::to_string(image.Height);
  }
  constexpr int kTolerance = 8;
  const size_t off = PixelsOffBy(image, expected, kTolerance);
  // For 640 x 360 this allows 230400 / 200 = 1152 pixels.
  const size_t allowed = size_t(image.Width) * image.Height / 200;  // 0.5 %
  if (off <= allowed) return "";
  WritePng(actual, image);
  return std::to_string(off) + " pixels differ by more than " + std::to_string(kTolerance) + " from " + reference +
         " (at most " + std::to_string(allowed) + " may); this run's picture is " + actual;
}

// `what` must be a state of at most four values; a matrix would write past the array.
std::array<GLfloat, 4> GetFloat4(GLenum what) {
  std::array<GLfloat, 4> v{};
  glGetFloatv(what, v.data());
  return v;
}

// OpenGL returns matrices column by column, so the translation is in elements 12 to 14.
std::array<GLfloat, 16> GetMatrix(GLenum what) {
  std::array<GLfloat, 16> m{};
  glGetFloatv(what, m.data());
  return m;
}

std::array<GLfloat, 4> GetLight0(GLenum what) {
  std::array<GLfloat, 4> v{};
  glGetLightfv(GL_LIGHT0, what, v.data());
  return v;
}

GLint GetInt(GLenum what) {
  GLint v = 0;
  glGetIntegerv(what, &v);
  return v;
}
