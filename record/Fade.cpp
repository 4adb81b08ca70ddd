/*
 * Computes the gains that close a recording and applies them in place to sound and pictures. Each
 * gain follows from the absolute position and the total length alone, with no state kept between
 * calls, so the sound may arrive in chunks of any size.
 */
#include "record/Fade.h"

#include <algorithm>
#include <cmath>

namespace record {

float SoundFadeGain(int64_t sample, int64_t totalSamples, int rate) {
  // With 480000 samples at 48000, silence starts at 470400 and the ramp lasts 134400; sample
  // 403200 is halfway, so its gain is 0.5 squared, 0.25.
  const int64_t silentFrom = totalSamples - kSilentEndMs * rate / 1000;
  const int64_t fadeLength = (kSoundFadeMs - kSilentEndMs) * rate / 1000;
  const double ramp = std::clamp(double(silentFrom - sample) / double(fadeLength), 0.0, 1.0);
  return float(ramp * ramp);
}

void FadeSound(float* interleaved, size_t frames, int64_t firstSample, int64_t totalSamples, int rate) {
  const int64_t fadeFrom = totalSamples - kSoundFadeMs * rate / 1000;
  for (size_t i = 0; i < frames; ++i) {
    const int64_t sample = firstSample + int64_t(i);
    if (sample < fadeFrom) continue;
    const float gain = SoundFadeGain(sample, totalSamples, rate);
    interleaved[2 * i] *= gain;
    interleaved[2 * i + 1] *= gain;
  }
}

float PictureFadeGain(int64_t frame, int64_t frames, int fps) {
  // At least one frame, so the division below never meets zero.
  const int64_t fadeFrames = std::max<int64_t>(1, kPictureFadeMs * fps / 1000);
  return float(std::clamp(double(frames - 1 - frame) / double(fadeFrames), 0.0, 1.0));
}

// Byte by byte in blocks of four pixels, which the compiler turns into a few vector instructions; A's
// weight of 256 leaves it as it is.
void FadePicture(uint8_t* rgba, size_t pixels, float gain) {
  // A gain of 0.5 gives weight 128, turning a byte of 200 into (25600 + 128) >> 8 = 100.
  const uint16_t weight = uint16_t(std::lrint(std::clamp(gain, 0.0f, 1.0f) * 256));
  if (weight >= 256) return;
  constexpr size_t kBlock = 16;
  uint16_t weights[kBlock];
  for (size_t j = 0; j < kBlock; ++j) weights[j] = j % 4 == 3 ? 256 : weight;
  const size_t bytes = 4 * pixels;
  size_t i = 0;
  for (; i + kBlock <= bytes; i += kBlock)
    for (size_t j = 0; j < kBlock; ++j) rgba[i + j] = uint8_t(uint16_t(rgba[i + j] * weights[j] + 128) >> 8);
  // Blocks start at multiples of 16, so i % kBlock still finds the weight of A for the leftover
  // pixels.
  for (; i < bytes; ++i) rgba[i] = uint8_t(uint16_t(rgba[i] * weights[i % kBlock] + 128) >> 8);
}

}  // namespace record
