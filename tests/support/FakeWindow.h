// A main window for shell tests: the GL surface is the headless test context already current.
#pragma once
#include <string>
#include <vector>

#include "platform/Window.h"

// Records what the shell asks of its window in public counters and lists, and makes no OpenGL call
// itself.
class FakeWindow final : public platform::Window {
 public:
  explicit FakeWindow(int width, int height, bool pixelFormat = true)
      : width_(width), height_(height), pixelFormat_(pixelFormat) {}

  std::vector<std::string> Captions;
  int Swaps = 0;
  int Shows = 0;
  bool ContextCurrent = false;

  void SetCaption(const std::string& caption) override { Captions.push_back(caption); }
  // The latest caption wins; before the first one it reads "Form1".
  std::string Caption() const override { return Captions.empty() ? "Form1" : Captions.back(); }
  void ShowCoveringScreen() override { ++Shows; }
  int Width() const override { return width_; }
  int Height() const override { return height_; }
  bool HasPixelFormat() const override { return pixelFormat_; }
  // One flag drives both answers, so a window without a pixel format also refuses a context.
  bool CreateGlContext() override { return pixelFormat_; }
  void MakeGlContextCurrent(bool current) override { ContextCurrent = current; }
  // Nothing to delete: the context belongs to GlTestContext.
  void DeleteGlContext() override {}
  void SwapBuffers() override { ++Swaps; }

 private:
  int width_, height_;
  bool pixelFormat_;
};
