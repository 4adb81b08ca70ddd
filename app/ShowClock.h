// The show's clock, frame counting and caption.
#pragma once
#include <cstdint>
#include <string>

namespace app {

struct ClockState {
  bool Running = true;          // false: idle passes draw nothing (the show is paused)
  int32_t FramesPerSecond = 0;  // frames drawn in the last Timer1 period
  int32_t FrameCount = 0;       // frames drawn since the last Timer1 tick
  uint32_t StartTicks = 0;      // tick count (ms) when start-up ended; 0 until then
  float ElapsedMs = 0.0f;       // ms of show time, set at the start of every frame
};

// Milliseconds from `startTicks` to `ticks`, both readings of the wrapping 32-bit counter: the
// unsigned difference, so the clock runs on continuously when the counter wraps. Whole milliseconds,
// stored as a 32-bit float.
float ElapsedSince(uint32_t ticks, uint32_t startTicks);

// "Pub Zafiro, Trevelia ||| FPS=<fps> ||| Tiempo=<ms>", both numbers as plain decimal integers.
std::string FrameCaption(int32_t framesPerSecond, float elapsedMs);

}  // namespace app
