// One frame of the show and the idle handlers that draw it.
#pragma once
#include <functional>
#include <string>

using CaptionSetter = std::function<void(const std::string&)>;

// Clock, caption, frame counter, then the scenes in their order: metaballs, the greeting scroller
// while 103100 < ElapsedMs < 200000, the backdrop (lighting off before each of the last two).
void DrawFrame(const CaptionSetter& setCaption);

// The music level read; runs first in every idle pass.
void ApplicationEvents1Idle(bool& done);

// Paused: pauses the music, leaves Done alone. Running: Done := false, clear, DrawFrame, flush, present.
void ApplicationEvents2Idle(bool& done, const CaptionSetter& setCaption);
