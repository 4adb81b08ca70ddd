// What both systems do through SDL alone: the cursor, the screen-saver inhibition and the quit check.
#include <SDL.h>

#include "platform/QuitRequest.h"
#include "platform/System.h"

namespace platform {

void ShowCursor(bool visible) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void SetScreenSaverActive(bool active) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (active)
    SDL_EnableScreenSaver();
  else
    SDL_DisableScreenSaver();
}

bool QuitPending() {
  if (SDL_WasInit(SDL_INIT_EVENTS)) {
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) RequestQuit();
  }
  return QuitRequested();
}

}  // namespace platform
