/*
 * Draws one frame's scenes in fixed order, the scroller only within its time window.
 */
#include "app/ShowFrame.h"

#include <GL/gl.h>

#include "app/ShowScenes.h"

namespace app {

void DrawShowFrame(ShowState& show, float elapsedMs, int32_t musicLevel, const platform::Rect& desktop) {
  DrawMetaBallScene(show, elapsedMs);
  if (elapsedMs > 103100 && elapsedMs < 200000) {
    glDisable(GL_LIGHTING);
    DrawGreetingScroller(show, elapsedMs, desktop);
  }
  // Repeated because the earlier call is skipped outside that window.
  glDisable(GL_LIGHTING);
  DrawBackdrop(show, elapsedMs, musicLevel);
}

}  // namespace app
