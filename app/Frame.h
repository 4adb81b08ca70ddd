// The live show: what the main window owns for a run, its start, and the idle handlers that draw it
// frame by frame at the wall clock's time.
#pragma once
#include <functional>
#include <string>

#include "app/Music.h"
#include "app/ShowClock.h"
#include "app/ShowStartup.h"
#include "app/ShowState.h"

namespace app {

using CaptionSetter = std::function<void(const std::string&)>;

// The show with the clock and the music that drive it live.
struct LiveShow {
  ShowState Show;
  ClockState Clock;
  MusicState Music;
};

// FormShow's start-up after the view: InitScene, the module under the media root started, then the
// clock's start tick read.
void StartLiveShow(LiveShow& live, const ShowInputs& inputs);

// Clock, caption, frame counter, then DrawShowFrame at the clock's time with the music level read last
// and the desktop rectangle of now.
void DrawFrame(LiveShow& live, const CaptionSetter& setCaption);

// ApplicationEvents1's idle handler: the music level read; runs first in every idle pass.
void ApplicationEvents1Idle(bool& done, MusicState& music);

// ApplicationEvents2's idle handler. Paused: pauses the music, leaves Done alone. Running: Done := false,
// clear, DrawFrame, flush, present.
void ApplicationEvents2Idle(bool& done, LiveShow& live, const CaptionSetter& setCaption);

}  // namespace app
