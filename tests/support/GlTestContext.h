// A real OpenGL compatibility context without a display, for tests: EGL on Mesa's surfaceless platform,
// drawing into a framebuffer object of the requested size with RGBA8 colour and 24-bit depth.
#pragma once
#include <cstdint>
#include <vector>

class GlTestContext {
 public:
  // Creates the context and makes it current with the framebuffer bound and the viewport covering it.
  // Throws std::runtime_error when no context can be made.
  GlTestContext(int width = 256, int height = 256);
  ~GlTestContext();
  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }

  // The framebuffer's pixels as R, G, B, A bytes, bottom row first.
  std::vector<uint8_t> ReadPixels() const;

 private:
  int width_, height_;
  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
};
