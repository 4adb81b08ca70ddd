#include "platform/WindowBackground.h"

#include <SDL.h>
#include <SDL_syswm.h>
// Last: Xlib's macros (None, Status...) would clash with names in the headers above.
#include <X11/Xlib.h>

namespace platform {

bool PaintSystemBackgroundBlack(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  XSetWindowBackground(display, info.info.x11.window, BlackPixel(display, DefaultScreen(display)));
  XClearWindow(display, info.info.x11.window);
  XFlush(display);
  return true;
}

}  // namespace platform
