/*
 * Gives font tests a canvas with one unit per pixel by replacing the process-wide desktop
 * rectangle source for its lifetime. The previous source returns on destruction, so overlapping
 * canvases must be destroyed in reverse order of creation.
 */
#include "FontTestSupport.h"

#include <GL/gl.h>

#include <algorithm>

FontCanvas::FontCanvas(int width, int height) : gl_(width, height) {
  previous_ = platform::SetDesktopRectSource([width, height] { return platform::Rect{0, 0, width, height}; });
  Clear();
}

FontCanvas::~FontCanvas() { platform::SetDesktopRectSource(previous_); }

void FontCanvas::Clear() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

LitBox FindLit(const std::vector<uint8_t>& rgba, int width, int height) {
  LitBox box;
  // Starts beyond the far edges so the first lit pixel sets both minimums; an all-black picture is
  // reset to the default box below.
  box.Left = width;
  box.Bottom = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * width + x) * 4];
      if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
      ++box.Count;
      box.Left = std::min(box.Left, x);
      box.Right = std::max(box.Right, x);
      box.Bottom = std::min(box.Bottom, y);
      box.Top = std::max(box.Top, y);
    }
  if (box.Count == 0) box = {};
  return box;
}

float RasterX() {
  GLfloat position[4] = {};
  glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
  return position[0];
}
