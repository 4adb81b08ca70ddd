/*
 * Supplies the reference sound and the conversions that make recorded output comparable with it.
 * ModuleRender's interleaved stereo floats are what BestLag correlates against and
 * PackedLevelEndingAt measures, so frame n sits at samples 2n and 2n + 1 throughout. UprightRgb
 * works on pictures alone.
 */
#include "RecordTestSupport.h"

#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "platform/AudioPlayer.h"
#include "tools/media/DefaultModule.h"

std::vector<float> ModuleRender(size_t frames, size_t chunk) {
  std::ostringstream log;
  openmpt::module module(media::DefaultModuleBytes(), log);
  module.set_repeat_count(-1);
  std::vector<float> samples(frames * 2);
  size_t done = 0;
  while (done < frames) {
    const size_t got = module.read_interleaved_stereo(48000, std::min(chunk, frames - done), samples.data() + 2 * done);
    // A read of nothing ends the loop early; the remaining samples stay zero and the size is still
    // frames * 2.
    if (got == 0) break;
    done += got;
  }
  return samples;
}

int BestLag(const std::vector<float>& sound, const std::vector<float>& reference, size_t from, size_t span,
            int range) {
  int best = 0;
  double bestScore = -1e300;
  for (int lag = -range; lag <= range; ++lag) {
    double score = 0;
    for (size_t i = from; i < from + span; ++i) {
      // When i + lag is negative the cast makes it huge, so the bounds check skips that frame.
      const size_t j = size_t(int64_t(i) + lag);
      if (j * 2 + 1 >= sound.size() || i * 2 + 1 >= reference.size()) continue;
      score += double(sound[2 * j]) * reference[2 * i] + double(sound[2 * j + 1]) * reference[2 * i + 1];
    }
    // Ties keep the earliest lag, so silence scores 0 everywhere and gives -range, not 0.
    if (score > bestScore) {
      bestScore = score;
      best = lag;
    }
  }
  return best;
}

unsigned PackedLevelEndingAt(const std::vector<float>& reference, size_t end) {
  // 960 frames are 20 ms at 48 kHz: end 1600 covers frames 640 to 1599, end 0 covers none.
  const size_t begin = end >= 960 ? end - 960 : 0;
  float left = 0, right = 0;
  for (size_t i = begin; i < end; ++i) {
    left = std::max(left, std::fabs(reference[2 * i]));
    right = std::max(right, std::fabs(reference[2 * i + 1]));
  }
  return platform::LevelFromPeak(left) | platform::LevelFromPeak(right) << 16;
}

std::vector<unsigned char> UprightRgb(const std::vector<unsigned char>& rgba, int width, int height) {
  std::vector<unsigned char> rgb(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(size_t(y) * width + x) * 3 + c] = rgba[(size_t(height - 1 - y) * width + x) * 4 + c];
  return rgb;
}
