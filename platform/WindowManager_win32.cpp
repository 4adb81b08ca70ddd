/*
 * Answers false whatever the window, with no query to the system.
 */
#include "platform/WindowManager.h"

namespace platform {

bool WindowManagerDoesFullScreen(SDL_Window*) { return false; }

}  // namespace platform
