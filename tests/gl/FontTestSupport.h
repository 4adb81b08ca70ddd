// A headless framebuffer whose desktop rectangle matches it, so one TextOut unit is one pixel, and the
// pixel measures the font tests share.
#pragma once
#include <cstdint>
#include <vector>

#include "GlTestContext.h"
#include "platform/Desktop.h"

class FontCanvas {
 public:
  FontCanvas(int width, int height);
  ~FontCanvas();
  FontCanvas(const FontCanvas&) = delete;
  FontCanvas& operator=(const FontCanvas&) = delete;

  // Clears to opaque black with the identity matrices and the modelview mode, as the show leaves them.
  void Clear();
  std::vector<uint8_t> Pixels() const { return gl_.ReadPixels(); }
  int Width() const { return gl_.Width(); }
  int Height() const { return gl_.Height(); }

 private:
  GlTestContext gl_;
  platform::DesktopRectSource previous_;
};

// Bounds of the pixels that are not black, inclusive; Count 0 when there are none.
struct LitBox {
  int Count = 0;
  int Left = 0, Bottom = 0, Right = -1, Top = -1;
};
LitBox FindLit(const std::vector<uint8_t>& rgba, int width, int height);

// The x of the current raster position, in window pixels.
float RasterX();
