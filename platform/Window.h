// The main window as the show sees it: caption, size, showing it over the screen, and its OpenGL
// surface (pixel format, context, buffer swap).
#pragma once
#include <string>

namespace platform {

class Window {
 public:
  virtual ~Window() = default;

  virtual void SetCaption(const std::string& caption) = 0;
  virtual std::string Caption() const = 0;
  // Shows the window borderless over the whole display it is on (a window made to be a normal desktop
  // window: at its own size).
  virtual void ShowCoveringScreen() = 0;
  // Outer size in pixels (the window has no border, so it is the client size too).
  virtual int Width() const = 0;
  virtual int Height() const = 0;

  // Whether a double-buffered RGBA pixel format with a depth buffer was obtained for the window.
  virtual bool HasPixelFormat() const = 0;
  // Creates the OpenGL context; false when none can be made.
  virtual bool CreateGlContext() = 0;
  // Makes the context current on this thread, or no context current at all.
  virtual void MakeGlContextCurrent(bool current) = 0;
  virtual void DeleteGlContext() = 0;
  // Presents the frame; without a context, waits out the rest of a frame's period instead.
  virtual void SwapBuffers() = 0;
};

}  // namespace platform
