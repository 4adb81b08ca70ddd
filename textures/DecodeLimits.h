// What one decode may take: memory, measured against what this machine can give, and (JPEG) scans.
//
// A picture is refused only when decoding it would not fit in the memory budget: what the process can
// still take (platform::CurrentMemoryRoom) less room for the rest of the show. Its cost is counted at
// the decode's peak: the picture, its mipmap chain and the copy the upload hands to GL (three times the
// picture's bytes) plus what the decoder holds besides (a progressive JPEG's coefficients).
#pragma once
#include <cstdint>
#include <string>

#include "platform/MemoryRoom.h"

namespace textures {

// Scans a progressive JPEG may have. Encoders write about ten (a few dozen with tuned scripts); each scan
// goes over the whole picture again, so thousands of tiny ones keep a decoder busy for minutes.
constexpr int kMaxJpegScans = 100;

// Memory kept aside for everything in the show besides the picture being decoded.
constexpr uint64_t kShowReserveBytes = 256ull << 20;

// Address space kept aside under RLIMIT_AS for what the process reserves after its pictures: the stacks
// and allocator arenas of the threads started later (a recording's encoder, the sound) and the encoder's
// own buffers; a 1920x1080 recording's encoding adds about 300 MB. Address space is not memory: a
// thread's stack reserves 8 MB and an allocator arena 64 MB that are mostly never touched.
constexpr uint64_t kLaterAddressSpaceBytes = 512ull << 20;

struct DecodeLimits {
  uint64_t MemoryBudget = 0;  // bytes one decode may hold (and all decodes in flight together)
  int MaxJpegScans = kMaxJpegScans;
  // When set, the budget is measured again (it replaces MemoryBudget) each time a decode-ahead admits a
  // file, so what the pictures before it took is counted.
  uint64_t (*MemoryBudgetNow)() = nullptr;
};

// The budget for a room: the lowest of the available memory, the cgroups' room and the address room less
// kLaterAddressSpaceBytes; less kShowReserveBytes, at least half of it. Unlimited when no bound is known.
uint64_t MemoryBudgetFor(const platform::MemoryRoom& room);

// MemoryBudgetFor the process's room now (platform::CurrentMemoryRoom), read afresh on each call.
uint64_t MachineMemoryBudget();

// The limits the show and the check tool use: MachineMemoryBudget() now, measured again at each admission,
// and kMaxJpegScans.
DecodeLimits MachineDecodeLimits();

// A decode's cost at its peak (see above) for width x height pixels of bytesPerPixel bytes, plus
// workingBytes the decoder itself holds.
uint64_t DecodeCost(uint64_t width, uint64_t height, int bytesPerPixel, uint64_t workingBytes = 0);

// "too large for this machine: WxH needs N MB" (N rounded up, 1 MB = 2^20 bytes).
std::string TooLargeText(uint64_t width, uint64_t height, uint64_t cost);

// Memory figures as text: "N MB".
std::string MegabytesText(uint64_t bytes);

// Called between pieces of a long decode: waits while work is paused (platform::PausePoint) and throws
// TextureError once the program is quitting (platform::QuitRequested).
void DecodeCheckpoint();

}  // namespace textures
