// One frame of the show, drawn the same way by every driver: the main window at the wall clock's time,
// a recorder at the times of its frames, the tests at the times they choose.
//
// DrawShowFrame(show, elapsedMs, musicLevel, desktop)
//   show        the state start-up filled (InitScene) and the previous frames stepped; this frame steps it
//               again (photo switch, tunnel angle, pulse, fade-in, die spread, light, flash, scroll).
//   elapsedMs   show time in milliseconds since start-up ended, as a 32-bit float (ClockState::ElapsedMs;
//               the live clock gives whole milliseconds). Frames are meant to come in increasing time:
//               the photo switch and the scroller step once per frame, whatever the time between.
//   musicLevel  the music's loudness this frame, 0 (silence) .. 20951 (MusicLevelFromPacked); the pulse
//               fires above 15.
//   desktop     the rectangle the greeting lines are placed in, pixels (their projection is
//               glOrtho(0, Right, 0, Bottom)); the desktop for the window, the picture for a recording.
// Draws, in this order: the metaballs, the greeting scroller while 103100 < elapsedMs < 200000, the
// backdrop (tunnel, rails, photo strips, flash card, flare, die); lighting off before each of the last two.
// GL state at entry: a current compatibility context, the view set up (SetupViewport: viewport,
// perspective, camera) and InitScene's state, the modelview mode selected; after the first frame, what
// the previous frame left (below). The caller clears colour and depth before the frame, and flushes and
// presents (or reads the picture) after it.
// GL state at exit, the hand-over to the next frame: modelview identity selected, blending, lighting,
// depth test and sphere-map generation off, light 0 on with this frame's colour, 2D texturing on, blend
// function ONE/ONE, current colour white.
// Between frames: the window's Timer2 runs ShowState::Resume two seconds after each activation (the first
// comes as the window is shown, right after start-up); a driver of its own runs it between the frames at
// the same show time.
#pragma once
#include <cstdint>

#include "app/ShowState.h"
#include "platform/Desktop.h"

namespace app {

void DrawShowFrame(ShowState& show, float elapsedMs, int32_t musicLevel, const platform::Rect& desktop);

}  // namespace app
