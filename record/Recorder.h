// A recording's run: frame after frame drawn off-screen at its show time and music level, read back,
// and encoded with its sound on a thread of its own, through a few fixed slots, so drawing and encoding
// overlap and memory stays the same however long the recording is.
#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "platform/OffscreenContext.h"
#include "record/OfflineMusic.h"
#include "record/RecordRequest.h"

namespace record {

// Draws frame `frame` (0 first) of the show into the current framebuffer: the show time in whole
// milliseconds and the packed music level measured on the sound that ends at that time.
using DrawFrame = std::function<void(int64_t frame, uint32_t showMs, uint32_t packedLevel)>;

// A termination signal's number when one has arrived since the last call, else 0; asked once per frame.
using StopRequest = std::function<int()>;

struct RecordOutcome {
  enum class End { Finished, Interrupted, Failed };
  End Result = End::Failed;
  std::string Message;   // Failed: why, naming the file
  int Signal = 0;        // Interrupted: the signal that stopped it
  int64_t Frames = 0;    // pictures encoded
  uint64_t Bytes = 0;    // Finished: the file's size
};

// Records `request` (one RefusalOf accepts) with `gl` current on this thread and of the request's size,
// sound from `music` (silence when null). The file is written beside its final name and renamed to it only
// when complete; interrupted or failed, nothing is left behind. Progress goes to `progress` (none when
// null), ending with the summary line when the recording is finished.
RecordOutcome Record(const RecordRequest& request, platform::OffscreenContext& gl, OfflineMusic* music,
                     const DrawFrame& draw, const StopRequest& stop, std::FILE* progress);

}  // namespace record
