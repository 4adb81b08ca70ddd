// The show's per-frame arithmetic, apart from drawing. Times are milliseconds of show time; angles are
// degrees; intermediates are doubles, results stored as 32-bit floats where the show stores them.
#pragma once
#include <array>
#include <cstdint>

namespace app {

struct BallPosition {
  float X, Y, Z;
};

// t = ElapsedMs / 5000 + Pulse, as a float.
float BallTime(float elapsedMs, float pulse);
// Balls 0 to 3 on their closed paths at time t (ball 4 rests at the origin).
std::array<BallPosition, 4> BallPositions(float t);

// The photo switch: when the deadline has passed, the next slot (0..9, wrapping) and a new deadline
// 10 s after this frame. Returns whether it switched.
bool AdvancePhoto(float elapsedMs, float& nextPhotoSwitch, int32_t& photoIndex);

// 1000 degrees at the start, turning 10 degrees per second, never below 30.
float TunnelAngleAt(float elapsedMs);

// Decays by 0.01 per frame to 0; a MusicLevel above 15 lifts it to MusicLevel / 20 when that is higher.
float NextPulse(float pulse, int32_t musicLevel);

// 0 to 1 over the first 40 s.
float FadeInAt(float elapsedMs);

// Phase of photo strip i (0..8) along the tunnel, 0 to 36; drawn while strictly between 0 and 34.
float StripPhase(float tunnelAngle, int stripIndex);
bool StripVisible(float phase);

// The flash card's brightness step: the colour to draw with now, and FlashAlpha for the next frame.
float FlashColourAndStep(float& flashAlpha);

struct ScrollerPlace {
  int32_t X, Y;
};
// Where greeting line i starts, in screen pixels from the bottom left.
ScrollerPlace ScrollerLinePlace(float elapsedMs, float scrollOffset, int lineIndex);

}  // namespace app
