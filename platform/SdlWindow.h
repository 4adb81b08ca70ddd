// The main window over SDL2 and its X11 backend, and the event source that feeds the message loop.
#pragma once
#include <cstdint>
#include <string>

#include "platform/Events.h"
#include "platform/Window.h"

// SDL's own types, declared as SDL declares them so that only platform/*.cpp include SDL.
struct SDL_Window;
union SDL_Event;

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

class SdlWindow final : public Window {
 public:
  // Creates the window hidden and borderless at the restored placement, asking OpenGL for a
  // double-buffered RGBA format with 8 bits per colour and a 32-bit depth buffer, else the closest
  // depth offered (24, then 16). Without any OpenGL format the window is made without one.
  SdlWindow(const std::string& caption, WindowPlacement restored);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool Created() const { return window_ != nullptr; }
  SDL_Window* Handle() const { return window_; }
  int DepthBits() const { return depthBits_; }

  void SetCaption(const std::string& caption) override;
  std::string Caption() const override;
  void ShowCoveringScreen() override;
  int Width() const override;
  int Height() const override;
  bool HasPixelFormat() const override { return depthBits_ > 0; }
  bool CreateGlContext() override;
  void MakeGlContextCurrent(bool current) override;
  void DeleteGlContext() override;
  void SwapBuffers() override;

 private:
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  int depthBits_ = 0;
};

// Events of the main window and the application, translated for the message loop.
class SdlEventSource final : public EventSource {
 public:
  explicit SdlEventSource(const SdlWindow& window);
  bool Poll(Event& event) override;
  bool Wait(Event& event, uint32_t timeoutMs) override;

 private:
  bool Translate(const union SDL_Event& in, Event& out);
  void DropFocusChangesOfOwnBoxes();
  uint32_t windowId_;
  unsigned boxesSeen_ = 0;
};

}  // namespace platform
