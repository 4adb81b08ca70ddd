// The ending of a recording, so that it closes rather than cuts: the sound fades out over its last
// seconds and is silent for the very last moment; the picture fades to black over the last second, the
// last frame black. Pure arithmetic on the samples and pixels the recorder is about to encode.
#pragma once
#include <cstddef>
#include <cstdint>

namespace record {

constexpr int64_t kSoundFadeMs = 3000;   // the sound's fade, ending in...
constexpr int64_t kSilentEndMs = 200;    // ...this much silence at the very end
constexpr int64_t kPictureFadeMs = 1000;  // the picture's fade to black

// The gain (0 to 1) of sound sample `sample` (per channel, from 0) of a recording of `totalSamples` at
// `rate`: 1 before the fade, then falling as the square of a straight ramp to 0 at kSilentEndMs before
// the end, 0 after.
float SoundFadeGain(int64_t sample, int64_t totalSamples, int rate);

// Multiplies `frames` interleaved stereo frames that start at sample `firstSample` by their gain.
void FadeSound(float* interleaved, size_t frames, int64_t firstSample, int64_t totalSamples, int rate);

// The brightness (0 to 1) of picture `frame` of `frames` at `fps`: 1 before the last second, then falling
// in equal steps to 0 at the last frame.
float PictureFadeGain(int64_t frame, int64_t frames, int fps);

// Scales the R, G and B bytes of `pixels` RGBA pixels by `gain` (to the nearest step of 1/256); A is left.
void FadePicture(uint8_t* rgba, size_t pixels, float gain);

}  // namespace record
