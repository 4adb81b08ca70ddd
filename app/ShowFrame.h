// One frame of the show, drawn the same way by every driver: the main window at the wall clock's time,
// a recorder at the times of its frames, the tests at the times they choose.
//
// DrawShowFrame(show, elapsedMs, musicLevel, desktop)
//   show        the state start-up filled (InitScene) and the previous frames stepped; this frame steps it
//               again (photo switch, tunnel angle, pulse, fade-in, die spread, light, flash, scroll).
//   elapsedMs   show time in milliseconds since start-up ended, a whole number stored as a 32-bit float
//               (ClockState::ElapsedMs); it must not go backwards between frames for the photo switch
//               and the flash to run as designed.
//   musicLevel  the music's loudness this frame, 0 (silence) .. 20951 (MusicLevelFromPacked; the pulse
//               fires above 15).
//   desktop     the rectangle the greeting lines are placed in, pixels (their projection is
//               glOrtho(0, Right, 0, Bottom)); the desktop for the window, the picture for a recording.
// Draws, in this order: the metaballs, the greeting scroller while 103100 < elapsedMs < 200000, the
// backdrop (tunnel, rails, photo strips, flash card, flare, die); lighting off before each of the last two.
// GL state at entry: a current compatibility context, the view set up (SetupViewport: viewport,
// perspective, camera) and InitScene's state, the modelview mode selected; then whatever the previous
// frame left (modelview identity, blending and lighting off, depth test off, light 0 on, blend function
// ONE/ONE). The caller clears colour and depth before the frame and flushes and presents after it.
// GL state at exit: that same hand-over: modelview identity selected, blending and lighting off, depth
// test off, light 0 on with this frame's colour, 2D texturing on, blend function ONE/ONE.
#pragma once
#include <cstdint>

#include "app/ShowState.h"
#include "platform/Desktop.h"

namespace app {

void DrawShowFrame(ShowState& show, float elapsedMs, int32_t musicLevel, const platform::Rect& desktop);

}  // namespace app
