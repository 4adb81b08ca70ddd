/*
 * Answers with the replacement source's rectangle when one is set, otherwise with SDL's bounds for
 * the display index last stored; without video, or when SDL fails, the rectangle is empty.
 */
#include "platform/Desktop.h"

#include <SDL.h>

#include <utility>

namespace platform {
namespace {
DesktopRectSource& CurrentSource() {
  static DesktopRectSource source;
  return source;
}
int displayIndex = 0;
}  // namespace

Rect GetDesktopRect() {
  if (const DesktopRectSource& source = CurrentSource()) return source();
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return {};
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(displayIndex, &bounds) != 0) return {};
  // SDL gives a position and a size, Rect holds edges: x 1920 and w 1280 become Left 1920, Right
  // 3200.
  return {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
}

DesktopRectSource SetDesktopRectSource(DesktopRectSource source) {
  return std::exchange(CurrentSource(), std::move(source));
}

void SetDesktopDisplayIndex(int index) { displayIndex = index; }

}  // namespace platform
