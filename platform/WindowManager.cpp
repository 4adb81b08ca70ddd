#include "platform/WindowManager.h"

#include <SDL.h>
#include <SDL_syswm.h>
// Last: Xlib's macros (None, Status...) would clash with names in the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {

bool WindowManagerDoesFullScreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Display* display = info.info.x11.display;
  // Without these atoms no window manager has ever named them: none supports the state.
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  const Atom fullScreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (supported == None || fullScreen == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  // A list of atoms, read whole (up to 16384 of them; window managers list a few dozen).
  if (XGetWindowProperty(display, DefaultRootWindow(display), supported, 0, 16384, False, XA_ATOM, &type, &format,
                         &count, &left, &data) != Success)
    return false;
  bool found = false;
  if (data && type == XA_ATOM && format == 32) {
    const Atom* atoms = reinterpret_cast<const Atom*>(data);  // format 32 arrives as longs, Atom's size
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == fullScreen;
  }
  if (data) XFree(data);
  return found;
}

}  // namespace platform
