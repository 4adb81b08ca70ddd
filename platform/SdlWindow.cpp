#include "platform/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/Desktop.h"
#include "platform/MessageBox.h"
#include "platform/System.h"
#include "platform/WindowBackground.h"
#include "platform/WindowManager.h"

namespace platform {

namespace {

// Without a display SDL goes on from X11 to its Wayland driver, and libwayland then writes "error:
// XDG_RUNTIME_DIR is invalid..." on standard error before the show can say what is wrong. Without
// WAYLAND_DISPLAY there is no Wayland display to find: that driver is left out, the others keep SDL's
// order. A user's own SDL_VIDEODRIVER is left alone.
void LeaveOutWaylandWithoutItsDisplay() {
  const char* wayland = SDL_getenv("WAYLAND_DISPLAY");
  if ((wayland && *wayland) || SDL_getenv("SDL_VIDEODRIVER")) return;
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const char* name = SDL_GetVideoDriver(i);
    if (name && std::strcmp(name, "wayland") != 0) drivers += (drivers.empty() ? "" : ",") + std::string(name);
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
}

}  // namespace

bool StartVideo(std::string& error) {
  // The screen saver stays as the user set it unless the show switches it off itself.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  LeaveOutWaylandWithoutItsDisplay();
  const int started = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  AcceptTerminationRequests();  // SDL's handlers now turn them into quit events
  if (started != 0) {
    error = std::string("cannot open a display: ") + SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    error = "no display found (is DISPLAY or WAYLAND_DISPLAY set?); the show needs a graphical desktop";
    SDL_Quit();
    return false;
  }
  return true;
}

void StopVideo() { SDL_Quit(); }

std::string LastVideoError() { return SDL_GetError(); }

namespace {

// A normal window no larger than the usable desktop of the display it is centred on (the first): a
// larger one costs memory and frame rate and shows nothing more.
void FitOnDesktop(WindowPlacement& placement) {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return;
  const int width = std::min(placement.Width, usable.w), height = std::min(placement.Height, usable.h);
  if (width == placement.Width && height == placement.Height) return;
  std::fprintf(stderr, "darorad: a %dx%d window does not fit on the desktop (%dx%d); the window is %dx%d\n",
               placement.Width, placement.Height, usable.w, usable.h, width, height);
  placement.Width = width;
  placement.Height = height;
}

}  // namespace

SdlWindow::SdlWindow(const std::string& caption, WindowPlacement restored, WindowMode mode) : mode_(mode) {
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS;
  if (mode == WindowMode::Normal) {
    flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    restored.Left = restored.Top = SDL_WINDOWPOS_CENTERED;
    FitOnDesktop(restored);
  }
  for (int depth : {32, 24, 16}) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
    window_ = SDL_CreateWindow(caption.c_str(), restored.Left, restored.Top, restored.Width, restored.Height,
                               flags | SDL_WINDOW_OPENGL);
    if (window_) {
      depthBits_ = depth;
      break;
    }
  }
  if (!window_)
    window_ = SDL_CreateWindow(caption.c_str(), restored.Left, restored.Top, restored.Width, restored.Height, flags);
  if (window_) SetDesktopDisplayIndex(std::max(0, SDL_GetWindowDisplayIndex(window_)));
}

SdlWindow::~SdlWindow() {
  DeleteGlContext();
  if (window_) SDL_DestroyWindow(window_);
}

void SdlWindow::SetCaption(const std::string& caption) {
  if (window_) SDL_SetWindowTitle(window_, caption.c_str());
}

std::string SdlWindow::Caption() const { return window_ ? SDL_GetWindowTitle(window_) : ""; }

void SdlWindow::ShowCoveringScreen() {
  if (!window_) return;
  if (mode_ == WindowMode::Normal) {
    if (!context_) PaintBlackWithoutGl();
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
    SetDesktopDisplayIndex(std::max(0, SDL_GetWindowDisplayIndex(window_)));
    return;
  }
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  SetDesktopDisplayIndex(display);
  SDL_Rect bounds{};
  SDL_GetDisplayBounds(display, &bounds);
  // Placed and sized directly, so the window covers the screen even where no window manager would
  // honour the full-screen request; with one, the request keeps it there. After the request SDL waits
  // up to 100 ms for the window manager to move or size the window, and only a change ends the wait
  // early: where a window manager carries the request out, the window is placed one row short, so that
  // the request changes it at once.
  SDL_SetWindowPosition(window_, bounds.x, bounds.y);
  const bool oneRowShort = bounds.h > 1 && WindowManagerDoesFullScreen(window_);
  SDL_SetWindowSize(window_, bounds.w, oneRowShort ? bounds.h - 1 : bounds.h);
  if (!context_) PaintBlackWithoutGl();
  SDL_ShowWindow(window_);
  SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_RaiseWindow(window_);
}

void SdlWindow::ToggleFullScreen() {
  if (!window_ || mode_ != WindowMode::Normal) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

// Where the window system paints the background itself, it is told to paint black; other window
// systems get the window's own surface filled once.
void SdlWindow::PaintBlackWithoutGl() {
  if (PaintSystemBackgroundBlack(window_)) return;
  if (SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
  }
}

int SdlWindow::Width() const {
  int w = 0;
  if (window_) SDL_GetWindowSize(window_, &w, nullptr);
  return w;
}

int SdlWindow::Height() const {
  int h = 0;
  if (window_) SDL_GetWindowSize(window_, nullptr, &h);
  return h;
}

bool SdlWindow::CreateGlContext() {
  if (!HasPixelFormat()) return false;
  context_ = SDL_GL_CreateContext(window_);
  return context_ != nullptr;
}

void SdlWindow::MakeGlContextCurrent(bool current) {
  if (window_) SDL_GL_MakeCurrent(window_, current ? context_ : nullptr);
}

void SdlWindow::DeleteGlContext() {
  if (!context_) return;
  SDL_GL_DeleteContext(context_);
  context_ = nullptr;
}

void SdlWindow::SwapBuffers() {
  if (context_) {
    SDL_GL_SwapWindow(window_);
    return;
  }
  // Without a context nothing is presented and nothing waits for the display: the frame waits out the
  // rest of its period instead. Else the loop keeps a processor busy and sets the caption thousands of
  // times a second, and a window manager that reads every caption falls behind by tens of seconds, not
  // mapping any new window meanwhile.
  const uint64_t now = SDL_GetTicks64();
  if (now < lastBlankFrameMs_ + kBlankFrameMs) SDL_Delay(uint32_t(lastBlankFrameMs_ + kBlankFrameMs - now));
  lastBlankFrameMs_ = SDL_GetTicks64();
}

SdlEventSource::SdlEventSource(SdlWindow& window) : translated_(window), filtered_(translated_, MessageBoxesShown) {}

SdlEventSource::Translated::Translated(SdlWindow& window)
    : window_(window), windowId_(SDL_GetWindowID(window.Handle())) {}

namespace {

// Whether `in` is F11 on a normal window, which toggles its full screen and goes no further.
bool TookFullScreenKey(const SDL_Event& in, SdlWindow& window, uint32_t windowId) {
  if (in.type != SDL_KEYDOWN || in.key.windowID != windowId || in.key.keysym.sym != SDLK_F11 ||
      window.Mode() != WindowMode::Normal)
    return false;
  if (!in.key.repeat) window.ToggleFullScreen();
  return true;
}

// False for what the loop does not handle, and for what is about another window than `windowId`.
bool Translate(const SDL_Event& in, uint32_t windowId, Event& out) {
  switch (in.type) {
    case SDL_QUIT:  // also what SDL makes of SIGINT and SIGTERM (SIGHUP is raised as SIGTERM)
      out = {Event::Kind::CloseRequest};
      return true;
    case SDL_KEYDOWN:
      if (in.key.windowID != windowId) return false;
      out = {Event::Kind::KeyDown};
      out.key = in.key.keysym.sym == SDLK_ESCAPE ? 27 : int(in.key.keysym.sym & 0xFFFF);
      return true;
    case SDL_WINDOWEVENT:
      if (in.window.windowID != windowId) return false;
      switch (in.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out = {Event::Kind::Activate};
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out = {Event::Kind::Deactivate};
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          out = {Event::Kind::Resize};
          out.width = in.window.data1;
          out.height = in.window.data2;
          return true;
        case SDL_WINDOWEVENT_CLOSE:
          out = {Event::Kind::CloseRequest};
          return true;
        default:
          return false;
      }
    default:
      return false;
  }
}

}  // namespace

bool SdlEventSource::Translated::Poll(Event& event) {
  SDL_Event in;
  while (SDL_PollEvent(&in))
    if (!TookFullScreenKey(in, window_, windowId_) && Translate(in, windowId_, event)) return true;
  return false;
}

bool SdlEventSource::Translated::Wait(Event& event, uint32_t timeoutMs) {
  SDL_Event in;
  const int got = timeoutMs == kWaitForever ? SDL_WaitEvent(&in)
                                            : SDL_WaitEventTimeout(&in, int(std::min<uint32_t>(timeoutMs, INT32_MAX)));
  // Any event ends the wait, as any message would; one the loop does not handle is dropped here.
  return got && !TookFullScreenKey(in, window_, windowId_) && Translate(in, windowId_, event);
}

}  // namespace platform
