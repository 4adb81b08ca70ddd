// An OpenGL compatibility context with no window and no display: EGL on Mesa's surfaceless platform (the
// device platform where only that is offered, as with a GPU vendor's own EGL), drawing into framebuffer
// objects of a fixed size with RGBA8 colour and a 32-bit depth buffer (24-bit where 32 is not offered).
// Works with DISPLAY unset, over SSH and in CI. On Windows: WGL in a hidden window of its own, the
// framebuffer objects taken from the driver (Windows' own OpenGL 1.1 without a driver has none: Create
// fails).
//
// Threads: the context is current on the thread that created it; every call comes from that thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class OffscreenContext {
 public:
  // The context, current, with its framebuffer bound for drawing and reading and the viewport covering
  // it; nullptr and `error` set when no display, context or framebuffer can be made.
  static std::unique_ptr<OffscreenContext> Create(int width, int height, std::string& error);
  // Frees the framebuffer, the pixel buffers and the context (with every object made in it).
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  int DepthBits() const { return depthBits_; }
  size_t FrameBytes() const { return size_t(width_) * size_t(height_) * 4; }

  // The framebuffer's pixels as R, G, B, A bytes, bottom row first, rows without gaps; waits for drawing.
  std::vector<uint8_t> ReadPixels() const;

  // Read-back that overlaps the drawing of the next picture: BeginReadBack keeps the framebuffer's
  // current picture for reading and returns; FinishReadBack waits for the oldest picture kept and not yet
  // finished and copies it to `rgba` (FrameBytes() bytes, the layout of ReadPixels); false when the driver
  // lost the picture (rgba is then undefined). At most two reads may be open, and nothing may be drawn
  // while two are; FinishReadBack with none open is a contract breach. Both leave no pixel buffer bound.
  // Linux: the pictures are kept in a pair of framebuffers that take turns to be drawn into (after
  // BeginReadBack the framebuffer bound is the other one) and copied once, by FinishReadBack. Windows: they
  // are copied into a pair of pixel buffers, which a graphics card's driver fills while the next picture
  // is drawn.
  void BeginReadBack();
  bool FinishReadBack(uint8_t* rgba);
  int OpenReadBacks() const { return openReads_; }

 private:
  OffscreenContext(int width, int height) : width_(width), height_(height) {}
  bool Init(std::string& error);

  int width_, height_;
  int depthBits_ = 0;
  void* display_ = nullptr;
  void* context_ = nullptr;
  unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;  // the framebuffer drawn into
  // Linux: the other framebuffer of the pair, which holds the picture kept last.
  unsigned spareFramebuffer_ = 0, spareColour_ = 0;
  // Windows: the pixel buffers that pictures are read into, and the one filled next.
  unsigned pixelBuffers_[2] = {0, 0};
  int nextRead_ = 0;
  int openReads_ = 0;  // begun and not finished: 0, 1 or 2
};

}  // namespace platform
