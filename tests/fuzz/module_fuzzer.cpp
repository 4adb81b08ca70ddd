// Bytes as the player would load them from media/musica/: loaded with looping on at the show's output
// rate, then a little of the song rendered and metered, as the audio callback does.
#include <cstdlib>
#include <vector>

#include "platform/AudioPlayer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr uint32_t kRate = 44100;
  constexpr size_t kBlockFrames = 1024;  // one audio callback's worth
  constexpr int kBlocks = 4;
  auto stream = platform::ModuleStream::Load(std::vector<uint8_t>(data, data + size), true, kRate);
  if (!stream) return 0;
  std::vector<float> block(2 * kBlockFrames);
  for (int i = 0; i < kBlocks; ++i) {
    if (stream->Render(block.data(), kBlockFrames) > kBlockFrames) std::abort();
    const uint32_t level = stream->PackedLevel();
    if ((level & 0xFFFF) > platform::kFullScaleLevel || (level >> 16) > platform::kFullScaleLevel) std::abort();
  }
  return 0;
}
