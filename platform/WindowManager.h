// What the window system's window manager does for the program's windows.
#pragma once

struct SDL_Window;

namespace platform {

// Whether a window manager carries out full-screen requests for the window: on X11, one that lists
// _NET_WM_STATE_FULLSCREEN among the states it supports (_NET_SUPPORTED on the root window). Elsewhere
// (Windows) false: there the request is carried out without one.
bool WindowManagerDoesFullScreen(SDL_Window* window);

}  // namespace platform
