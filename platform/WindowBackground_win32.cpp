/*
 * Answers false without touching the window, so the caller does the painting.
 */
#include "platform/WindowBackground.h"

namespace platform {

bool PaintSystemBackgroundBlack(SDL_Window*) { return false; }

}  // namespace platform
