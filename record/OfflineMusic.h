// The show's module rendered offline for a recording: libopenmpt at kAudioRate stereo from show time 0,
// looping as the live show plays it, with the live meter measuring what has been rendered. No sound
// device is opened.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/AudioPlayer.h"

namespace record {

class OfflineMusic {
 public:
  // nullptr when libopenmpt cannot load `bytes`.
  static std::unique_ptr<OfflineMusic> Load(const std::vector<uint8_t>& bytes);

  // Renders on from where the sound is up to sample `end` (per channel, counted from show time 0) and
  // puts those samples, interleaved stereo, in `samples` (replacing what it held). Nothing when `end` is
  // not past what was rendered.
  void RenderUntil(int64_t end, std::vector<float>& samples);

  // The live meter's level of the most recent 20 ms rendered: each channel's peak, 0..128, left in the
  // low 16 bits and right in the high 16 bits.
  uint32_t PackedLevel() const { return stream_->PackedLevel(); }
  int64_t SamplesRendered() const { return rendered_; }

 private:
  explicit OfflineMusic(std::unique_ptr<platform::ModuleStream> stream) : stream_(std::move(stream)) {}
  std::unique_ptr<platform::ModuleStream> stream_;
  int64_t rendered_ = 0;
};

}  // namespace record
