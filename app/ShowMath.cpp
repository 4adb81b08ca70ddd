/*
 * Turns show time into positions, angles and brightness. Some functions depend on their inputs
 * alone; the photo, pulse and flash ones step a value kept by the caller and so belong once in
 * each frame.
 */
#include "app/ShowMath.h"

#include <cmath>

namespace app {

float BallTime(float elapsedMs, float pulse) { return float(double(elapsedMs) / 5000 + double(pulse)); }

std::array<BallPosition, 4> BallPositions(float t) {
  const double s = t;
  return {{
      {float(2 * std::sin(2.3 * s)), float(1.3 * std::sin(1.5 * s)), float(0.7 * std::cos(2.2 * s))},
      {float(1.5 * std::sin(2.5 * s)), float(2 * std::cos(2.5 * s)), float(0.5 * std::cos(0.2 * s))},
      {float(2 * std::cos(1.3 * s + 10.0 / 3.0)), float(1.3 * std::sin(2.6 * s + 15.0 / 7.0)),
       float(0.5 * std::cos(3.2 * s + 2))},
      {float(2.3 * std::cos(s)), float(1.7 * std::sin(2 * s)), float(0.2 * std::sin(0.9 * s))},
  }};
}

bool AdvancePhoto(float elapsedMs, float& nextPhotoSwitch, int32_t& photoIndex) {
  if (!(nextPhotoSwitch < elapsedMs)) return false;
  // Counted from this frame, not the old deadline: a switch at 12000 ms sets 22000, and a long gap
  // still advances one photo.
  nextPhotoSwitch = float(double(elapsedMs) + 10000);
  photoIndex = photoIndex + 1;
  if (photoIndex > 9) photoIndex = 0;
  return true;
}

float TunnelAngleAt(float elapsedMs) {
  float angle = float(double(elapsedMs) / 5);
  angle = float(double(angle) * 0.05 + 1000);
  if (angle < 30) angle = 30;
  return angle;
}

float NextPulse(float pulse, int32_t musicLevel) {
  pulse = float(double(pulse) - 0.01);
  if (pulse < 0) pulse = 0;
  // Compared after the decay: from a pulse of 0.5, level 16 gives 0.8, while level 15 leaves 0.49.
  if (musicLevel > 15 && double(musicLevel) / 20 > double(pulse)) pulse = float(double(musicLevel) / 20);
  return pulse;
}

float FadeInAt(float elapsedMs) { return elapsedMs >= 40000 ? 1.0f : float(double(elapsedMs) / 40000); }

// At angle 1000, strip 8 gives 333.33 - 32 = 301.33, and removing eight whole 36s leaves phase
// 13.33.
float StripPhase(float tunnelAngle, int stripIndex) {
  const double x = (double(tunnelAngle) / 3 - 4.0 * stripIndex) / 36;
  return float((x - std::trunc(x)) * 36);
}

bool StripVisible(float phase) { return phase > 0 && phase < 34; }

float FlashColourAndStep(float& flashAlpha) {
  const float colour = flashAlpha;
  if (flashAlpha == 0) flashAlpha = 1;
  flashAlpha = float(double(flashAlpha) - 0.002);
  // Zero means not yet lit, so landing exactly on it would light the card again; -1 keeps it out.
  if (flashAlpha == 0) flashAlpha = -1;
  return colour;
}

ScrollerPlace ScrollerLinePlace(float elapsedMs, float scrollOffset, int lineIndex) {
  const double x = std::sin(double(elapsedMs) / 1000 - 0.3 * lineIndex) * 30 + 200;
  const double y = double(scrollOffset) - 60.0 * lineIndex;
  return {int32_t(std::lrint(x)), int32_t(std::lrint(y))};
}

}  // namespace app
