#include "platform/MessageBox.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <utility>

#include "platform/QuitRequest.h"
#include "platform/WorkPause.h"

namespace platform {
namespace {

MessageBoxHandler& CurrentHandler() {
  static MessageBoxHandler handler;
  return handler;
}

std::atomic<unsigned> boxesShown{0};

// SDL's box, shown in this process: on Windows it is the system's own box and forks nothing. What SDL
// does around it as on Linux: the cursor shows and keys held are released for the box, and the window
// that had the keyboard is raised again after it. 0 when the box was shown and dismissed.
int ShowBox(Uint32 flags, const std::string& caption, const std::string& text) {
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
  SDL_Window* focused = SDL_GetKeyboardFocus();
  const SDL_bool relativeMouse = SDL_GetRelativeMouseMode();
  SDL_SetRelativeMouseMode(SDL_FALSE);
  const int cursorShown = SDL_ShowCursor(SDL_ENABLE);
  SDL_ResetKeyboard();
  const int result = SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), nullptr);
  if (focused) SDL_RaiseWindow(focused);
  SDL_ShowCursor(cursorShown);
  SDL_SetRelativeMouseMode(relativeMouse);
  return result;
}

// Once a quit was requested (a quit event waiting), later boxes go to standard error.
bool QuitWaiting() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return false;
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

}  // namespace

MessageBoxHandler SetMessageBoxHandler(MessageBoxHandler handler) {
  return std::exchange(CurrentHandler(), std::move(handler));
}

unsigned MessageBoxesShown() { return boxesShown.load(); }

void ShowMessageBox(const std::string& text, const std::string& caption, MessageIcon icon) {
  if (const MessageBoxHandler& handler = CurrentHandler()) {
    handler(MessageBoxRequest{text, caption, icon});
    return;
  }
  const std::string shownText = ToDisplayText(text);
  const std::string shownCaption = ToDisplayText(caption);
  const Uint32 flags = icon == MessageIcon::Error ? SDL_MESSAGEBOX_ERROR : 0;
  const WorkPause restWhileBoxIsUp;  // see WorkPause
  // A box a termination request dismissed (platform/System.h) tells its text there too.
  if (QuitWaiting() || ShowBox(flags, shownCaption, BreakLongLines(shownText)) != 0 || QuitRequested())
    std::fprintf(stderr, "%s: %s\n", shownCaption.c_str(), shownText.c_str());
  ++boxesShown;
}

}  // namespace platform
