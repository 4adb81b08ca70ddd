#include "record/Fade.h"

#include <algorithm>
#include <cmath>

namespace record {

float SoundFadeGain(int64_t sample, int64_t totalSamples, int rate) {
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
  const int64_t fadeFrames = std::max<int64_t>(1, kPictureFadeMs * fps / 1000);
  return float(std::clamp(double(frames - 1 - frame) / double(fadeFrames), 0.0, 1.0));
}

void FadePicture(uint8_t* rgba, size_t pixels, float gain) {
  const uint32_t weight = uint32_t(std::lrint(std::clamp(gain, 0.0f, 1.0f) * 256));
  if (weight >= 256) return;
  for (size_t i = 0; i < pixels; ++i) {
    uint8_t* p = rgba + 4 * i;
    for (int c = 0; c < 3; ++c) p[c] = uint8_t((p[c] * weight + 128) >> 8);
  }
}

}  // namespace record
