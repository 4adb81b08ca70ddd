// The main window over SDL2 and its X11 backend, and the event source that feeds the message loop.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Events.h"
#include "platform/OwnBoxFocusFilter.h"
#include "platform/Window.h"

// SDL's own type, declared as SDL declares it so that only platform/*.cpp include SDL.
struct SDL_Window;

namespace platform {

// Starts SDL's video and event subsystems. False, with the reason in `error`, when there is no real
// display (SDL would otherwise fall back to its invisible offscreen driver).
bool StartVideo(std::string& error);
void StopVideo();
// The video layer's last error message, e.g. why a window could not be created.
std::string LastVideoError();

struct WindowPlacement {
  int Left = 0, Top = 0, Width = 0, Height = 0;
};

// How the main window is shown: borderless over the whole display (the show's own way), or as a normal
// desktop window, decorated and resizable, that F11 switches to full screen and back.
enum class WindowMode { CoveringScreen, Normal };

class SdlWindow final : public Window {
 public:
  // Creates the window hidden, asking OpenGL for a double-buffered RGBA format with 8 bits per colour and
  // a 32-bit depth buffer, else the closest depth offered (24, then 16). Without any OpenGL format the
  // window is made without one. CoveringScreen: borderless at the restored placement. Normal: decorated
  // and resizable, restored.Width x restored.Height, centred on the display (Left and Top unused); a side
  // larger than the desktop's usable area is cut to it, with a warning on standard error.
  SdlWindow(const std::string& caption, WindowPlacement restored, WindowMode mode = WindowMode::CoveringScreen);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool Created() const { return window_ != nullptr; }
  SDL_Window* Handle() const { return window_; }
  int DepthBits() const { return depthBits_; }
  WindowMode Mode() const { return mode_; }
  // A normal window to full screen, or back to its size; a window covering the screen stays as it is.
  void ToggleFullScreen();

  void SetCaption(const std::string& caption) override;
  std::string Caption() const override;
  // Shows the window (a normal window at its own size); without an OpenGL context it is painted black
  // and kept black.
  void ShowCoveringScreen() override;
  int Width() const override;
  int Height() const override;
  bool HasPixelFormat() const override { return depthBits_ > 0; }
  bool CreateGlContext() override;
  void MakeGlContextCurrent(bool current) override;
  void DeleteGlContext() override;
  void SwapBuffers() override;

 private:
  // A window that OpenGL does not draw stays black, as an empty window of the design's platform does.
  void PaintBlackWithoutGl();

  // The period of a frame without a context (SwapBuffers): a 60 Hz display's, rounded down.
  static constexpr uint64_t kBlankFrameMs = 16;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  uint64_t lastBlankFrameMs_ = 0;  // when the last frame without a context ended (SDL's ticks)
  int depthBits_ = 0;
  WindowMode mode_ = WindowMode::CoveringScreen;
};

// Events of the main window and the application, translated for the message loop, without the focus
// moves of our own message boxes.
class SdlEventSource final : public EventSource {
 public:
  // F11 on a normal window toggles its full screen here; the loop never sees it.
  explicit SdlEventSource(SdlWindow& window);
  bool Poll(Event& event) override { return filtered_.Poll(event); }
  bool Wait(Event& event, uint32_t timeoutMs) override { return filtered_.Wait(event, timeoutMs); }

 private:
  // Every event SDL reports for the main window and the application, translated.
  class Translated final : public EventSource {
   public:
    explicit Translated(SdlWindow& window);
    bool Poll(Event& event) override;
    bool Wait(Event& event, uint32_t timeoutMs) override;

   private:
    SdlWindow& window_;
    uint32_t windowId_;
  };
  Translated translated_;
  OwnBoxFocusFilter filtered_;
};

}  // namespace platform
