// The background a window system paints by itself, before and between the program's own drawing.
#pragma once

struct SDL_Window;

namespace platform {

// Where the window system paints the window's background itself (the X server does, at every exposure
// and every size), tells it to paint black, and returns true. Elsewhere (Windows) returns false: the
// caller fills the window's surface.
bool PaintSystemBackgroundBlack(SDL_Window* window);

}  // namespace platform
