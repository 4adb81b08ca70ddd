/*
 * Checks the window-level OpenGL set-up: the state after creating a context, the projection and
 * camera from the viewport set-up, and the failure path without a pixel format. A fake window
 * stands in for the real one, while the OpenGL calls reach the off-screen test context. Expected
 * matrices are computed here in plain arithmetic, so GLU is not checked against itself. The window
 * and context variables are shared globals, so tests that create a context also destroy it.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>

#include "FakeWindow.h"
#include "GlTestContext.h"
#include "MessageBoxCapture.h"
#include "glcontext/UglContext.h"

using glcontext::WindowDC;
using glcontext::RenderContext;
using glcontext::CreateRenderContext;
using glcontext::AspectRatio;
using glcontext::SetupViewport;
using glcontext::PresentFrame;
using glcontext::DestroyRenderContext;

namespace {
using Matrix = std::array<float, 16>;  // column-major, as OpenGL stores it

Matrix Get(GLenum which) {
  Matrix m{};
  glGetFloatv(which, m.data());
  return m;
}

// gluPerspective's matrix, worked out independently.
Matrix Perspective(double fovy, double aspect, double zNear, double zFar) {
  // The cotangent of half the angle, with degrees turned into radians: 45 gives 1 / tan(22.5
  // degrees), about 2.414.
  const double f = 1.0 / std::tan(fovy * std::numbers::pi / 360.0);
  Matrix m{};
  m[0] = float(f / aspect);
  m[5] = float(f);
  m[10] = float((zFar + zNear) / (zNear - zFar));
  m[11] = -1;
  m[14] = float(2 * zFar * zNear / (zNear - zFar));
  return m;
}

void ExpectNear(const Matrix& a, const Matrix& b) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a[i], b[i], 1e-5) << "element " << i;
}
}  // namespace

TEST(View, BaseStateAfterContextCreation) {
  GlTestContext gl(64, 48);
  FakeWindow window(64, 48);
  ASSERT_TRUE(CreateRenderContext(window));
  GLfloat clear[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  EXPECT_EQ(clear[0], 0); EXPECT_EQ(clear[1], 0); EXPECT_EQ(clear[2], 0); EXPECT_EQ(clear[3], 0);
  GLint value;
  glGetIntegerv(GL_SHADE_MODEL, &value);
  EXPECT_EQ(value, GL_SMOOTH);
  GLfloat depth;
  glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
  EXPECT_EQ(depth, 1.0f);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  glGetIntegerv(GL_DEPTH_FUNC, &value);
  // This is the state before the scene is initialised; the show's start-up test expects GL_LESS
  // afterwards.
  EXPECT_EQ(value, GL_LEQUAL);
  glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
  EXPECT_EQ(value, GL_NICEST);
  EXPECT_TRUE(window.ContextCurrent);
  DestroyRenderContext();
  EXPECT_FALSE(window.ContextCurrent);
  EXPECT_EQ(WindowDC, nullptr);
}

TEST(View, ProjectionAndCameraAfterSetupViewport) {
  GlTestContext gl(64, 48);
  SetupViewport(1024, 768);
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 1024);
  EXPECT_EQ(viewport[3], 768);
  // The aspect is the float nearest to 4/3 widened to double, the same value AspectRatio returns
  // for 1024 x 768.
  ExpectNear(Get(GL_PROJECTION_MATRIX), Perspective(45, double(1.3333334f), 1, 300));
  GLint mode;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
  // The camera maps its eye to the origin and its centre onto the negative z axis.
  const Matrix mv = Get(GL_MODELVIEW_MATRIX);
  // Multiplies a point with w = 1 by the column-major matrix; elements 12 to 14 are the
  // translation.
  auto apply = [&](float x, float y, float z) {
    return std::array<float, 3>{mv[0] * x + mv[4] * y + mv[8] * z + mv[12], mv[1] * x + mv[5] * y + mv[9] * z + mv[13],
                                mv[2] * x + mv[6] * y + mv[10] * z + mv[14]};
  };
  const auto eye = apply(0, 20, 120);
  for (float c : eye) EXPECT_NEAR(c, 0, 1e-4);
  const auto centre = apply(0, 30, 0);
  EXPECT_NEAR(centre[0], 0, 1e-4);
  EXPECT_NEAR(centre[1], 0, 1e-4);
  // The eye (0, 20, 120) and the centre (0, 30, 0) lie 10 apart in y and 120 in z, so the distance
  // is about 120.42.
  EXPECT_NEAR(centre[2], -std::sqrt(10.0f * 10 + 120 * 120), 1e-3);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(View, AspectRatioCases) {
  EXPECT_EQ(AspectRatio(1024, 768), 1.3333334f);
  EXPECT_EQ(AspectRatio(1280, 720), float(1280.0 / 720.0));
  // A zero or negative side gives 1 instead of a division by zero or a negative aspect.
  EXPECT_EQ(AspectRatio(800, 0), 1.0f);
  EXPECT_EQ(AspectRatio(0, 600), 1.0f);
  EXPECT_EQ(AspectRatio(-5, 600), 1.0f);

  GlTestContext gl(64, 48);
  SetupViewport(800, 0);  // no division; a viewport of zero height
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[3], 0);
  ExpectNear(Get(GL_PROJECTION_MATRIX), Perspective(45, 1.0, 1, 300));
  SetupViewport(-4, 100);  // refused by OpenGL: the previous viewport stays
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  // The error comes from the negative width and stays pending until this call fetches it.
  EXPECT_EQ(glGetError(), GLenum(GL_INVALID_VALUE));
}

TEST(View, WithoutAPixelFormatTheBoxIsShownAndNoContextIsMade) {
  MessageBoxCapture boxes;
  FakeWindow window(64, 48, /*pixelFormat=*/false);
  EXPECT_FALSE(CreateRenderContext(window));
  ASSERT_EQ(boxes.Boxes.size(), 1u);
  EXPECT_EQ(boxes.Boxes[0].Text, "Error setting pixel format.");
  EXPECT_EQ(boxes.Boxes[0].Caption, "SetPixelFormat");
  EXPECT_EQ(boxes.Boxes[0].Icon, platform::MessageIcon::None);
  EXPECT_FALSE(RenderContext);
  EXPECT_FALSE(window.ContextCurrent);
  // The swap still reaches the window, which shows that the failed creation keeps hold of it.
  PresentFrame();
  EXPECT_EQ(window.Swaps, 1);  // presenting is harmless without a context
  // The window is a local object, so the shared pointer to it must be dropped before the test
  // returns.
  DestroyRenderContext();
}
