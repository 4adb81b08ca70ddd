/*
 * Renders a module strictly forward through one stream, with rendered_ marking where the next
 * request continues.
 */
#include "record/OfflineMusic.h"

#include "record/RecordRequest.h"

namespace record {

std::unique_ptr<OfflineMusic> OfflineMusic::Load(const std::vector<uint8_t>& bytes) {
  auto stream = platform::ModuleStream::Load(bytes, true, kAudioRate);
  if (!stream) return nullptr;
  return std::unique_ptr<OfflineMusic>(new OfflineMusic(std::move(stream)));
}

void OfflineMusic::RenderUntil(int64_t end, std::vector<float>& samples) {
  // With 800 frames rendered, an end of 1000 gives 200 frames, so 400 floats.
  const int64_t frames = end > rendered_ ? end - rendered_ : 0;
  samples.resize(size_t(frames) * 2);
  if (frames > 0) stream_->Render(samples.data(), size_t(frames));
  rendered_ += frames;
}

}  // namespace record
