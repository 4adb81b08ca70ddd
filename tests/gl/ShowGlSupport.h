// The real show started in a headless context, as the window's show event starts it, on the default
// media written once per test program into a temporary folder, with a driven clock.
#pragma once
#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FakeWindow.h"
#include "GlTestContext.h"
#include "MessageBoxCapture.h"
#include "PngImage.h"
#include "WorkingFolder.h"
#include "app/Frame.h"
#include "platform/Clock.h"
#include "platform/Desktop.h"

class ShowRun {
 public:
  // Fresh clock, music and show state; a width x height framebuffer that is also the desktop; the
  // working folder set to `folder` (which holds media/; the default media's when empty); then the
  // rendering context, the viewport and the live start (InitScene, the module, the start tick). The tick counter reads kStartTick during start-up.
  ShowRun(int width, int height, const std::filesystem::path& folder = {});
  // Music released, the show's objects freed, the context destroyed; clock, desktop and folder restored.
  ~ShowRun();
  ShowRun(const ShowRun&) = delete;
  ShowRun& operator=(const ShowRun&) = delete;

  static constexpr uint32_t kStartTick = 70000;

  // One idle pass of the running show with the tick counter at StartTicks + showMs: clear, DrawFrame,
  // flush, present.
  void FrameAt(uint32_t showMs);
  // The drawn picture, opaque, bottom row first.
  PngImage Picture() const;

  app::LiveShow Live;        // this run's show, clock and music
  MessageBoxCapture Boxes;  // start-up's boxes
  GlTestContext Gl;
  FakeWindow Window;
  uint32_t Now = kStartTick;  // what the tick counter reads

 private:
  platform::TickSource previousTicks_;
  platform::DesktopRectSource previousDesktop_;
  std::optional<WorkingFolder> folder_;
};

// Pixels of `image` whose colour channels differ from `reference` by more than `tolerance` in any of
// R, G, B; both the same size.
size_t PixelsOffBy(const PngImage& image, const PngImage& reference, int tolerance);

// Compares `image` with tests/reference/<name>.png: at least 99.5 % of the pixels within 8 per channel.
// With DARORAD_UPDATE_REFERENCE=1 it rewrites the reference instead and says so. Returns an empty string
// when the picture passes, else what is wrong (a copy of this run's picture is written beside the test's
// temporary files).
std::string CompareWithReference(const std::string& name, const PngImage& image);
bool UpdatingReferences();

// Current OpenGL values, for state checks.
std::array<GLfloat, 4> GetFloat4(GLenum what);
std::array<GLfloat, 16> GetMatrix(GLenum what);
std::array<GLfloat, 4> GetLight0(GLenum what);
GLint GetInt(GLenum what);
