// When a recording has shown everything the show adds, so that a recording without a length given ends
// with the card rather than minutes after it. Times are milliseconds of show time.
#pragma once
#include <cstdint>

#include "app/GreetingLines.h"

namespace app {

// A recording ends this long after the last greeting line and the flash card have gone: its last seconds
// fade out (sound over 3 s, picture over 1 s) over nothing but the running show.
constexpr uint32_t kRecordingTailMs = 4000;
// And never later than this: the designed show has added its last thing well before.
constexpr uint32_t kLongestDefaultRecordingMs = 205000;

// The show time of the first frame, at `fps` frames per second and `height` pixels, at which both have
// gone: the last non-empty greeting line has passed the picture's top edge (its start point above it, so
// it is no longer drawn) or the scroller's time is over, and the flash card has faded to nothing or its
// time is over. Both rise and fade by a fixed step per frame, so this depends on the frame rate.
uint32_t LastAdditionGoneMs(int fps, int height, const GreetingLineSet& lines);

// LastAdditionGoneMs plus the tail, capped at the longest default.
uint32_t DefaultRecordingMs(int fps, int height, const GreetingLineSet& lines);

}  // namespace app
