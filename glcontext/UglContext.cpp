/*
 * Ties one window to OpenGL through two shared variables, the window and a flag for a live
 * context. CreateRenderContext has to succeed before the functions that set state, viewport or
 * camera have an effect; PresentFrame and DestroyRenderContext do nothing while no window is
 * stored.
 */
#include "glcontext/UglContext.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "platform/MessageBox.h"

namespace glcontext {

platform::Window* WindowDC = nullptr;
bool RenderContext = false;

bool CreateRenderContext(platform::Window& window) {
  // Stored before the checks, so it stays set after a failure; RenderContext tells the outcomes
  // apart.
  WindowDC = &window;
  if (!window.HasPixelFormat() || !window.CreateGlContext()) {
    platform::ShowMessageBox("Error setting pixel format.", "SetPixelFormat");
    return false;
  }
  window.MakeGlContextCurrent(true);
  RenderContext = true;
  ApplyBaseGLState();
  return true;
}

void ApplyBaseGLState() {
  glClearColor(0, 0, 0, 0);
  glShadeModel(GL_SMOOTH);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  // Lets a later pass at equal depth draw over the same surface.
  glDepthFunc(GL_LEQUAL);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

float AspectRatio(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return 1.0f;
  // 1920 by 1080 gives about 1.778.
  return float(double(width) / double(height));
}

void SetupViewport(int32_t width, int32_t height) {
  const float aspect = AspectRatio(width, height);
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, aspect, 1, 300);
  PlaceCamera();
}

void PlaceCamera() {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 20, 120, 0, 30, 0, 0, 1, 0);
}

void PresentFrame() {
  if (WindowDC) WindowDC->SwapBuffers();
}

void DestroyRenderContext() {
  if (!WindowDC) return;
  // The context is released before it is deleted, and the pointer is cleared last, so a second
  // call returns at once.
  WindowDC->MakeGlContextCurrent(false);
  WindowDC->DeleteGlContext();
  RenderContext = false;
  WindowDC = nullptr;
}

}  // namespace glcontext
