// A real OpenGL compatibility context without a display, for tests: the program's own off-screen
// context (EGL on Mesa's surfaceless platform, drawing into a framebuffer object of the requested size).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace platform { class OffscreenContext; }

class GlTestContext {
 public:
  // Creates the context and makes it current with the framebuffer bound and the viewport covering it.
  // Throws std::runtime_error when no context can be made.
  GlTestContext(int width = 256, int height = 256);
  ~GlTestContext();
  GlTestContext(const GlTestContext&) = delete;
  GlTestContext& operator=(const GlTestContext&) = delete;

  int Width() const;
  int Height() const;

  // The framebuffer's pixels as R, G, B, A bytes, bottom row first.
  std::vector<uint8_t> ReadPixels() const;

 private:
  std::unique_ptr<platform::OffscreenContext> context_;
};
