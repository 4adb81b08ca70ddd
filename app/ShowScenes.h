// The scenes a frame draws, in the order the frame draws them (see app/ShowFrame.h for the whole frame).
// elapsedMs is the frame's show time in milliseconds; each scene steps the fields of `show` it owns.
#pragma once
#include <cstdint>

#include "app/ShowState.h"
#include "platform/Desktop.h"

namespace app {

// The photo switch, then the turn onto the current modelview and the five textured metaballs.
void DrawMetaBallScene(ShowState& show, float elapsedMs);
// The thirteen greeting lines in screen pixels of `desktop`, scrolling up, reddening with the pulse.
void DrawGreetingScroller(ShowState& show, float elapsedMs, const platform::Rect& desktop);
// The tunnel, rails and photo strips, then the flash card, flare and die, and the light.
void DrawBackdrop(ShowState& show, float elapsedMs, int32_t musicLevel);
void DrawTunnelAndStrips(ShowState& show, float elapsedMs, int32_t musicLevel);
void DrawFlashFlareAndDie(ShowState& show, float elapsedMs);

}  // namespace app
