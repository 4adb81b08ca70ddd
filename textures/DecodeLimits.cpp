/*
 * Works out how much memory a decode may use and what a picture costs, and words the refusal.
 * DecodeBmp compares DecodeCost with the budget before allocating, and calls DecodeCheckpoint
 * between rows so that it can pause or stop.
 */
#include "textures/DecodeLimits.h"

#include <algorithm>
#include <limits>

#include "platform/AvailableMemory.h"
#include "platform/QuitRequest.h"
#include "platform/WorkPause.h"
#include "textures/PixelBuffer.h"

namespace textures {

uint64_t MemoryBudgetFor(const platform::MemoryRoom& room) {
  platform::MemoryRoom forPictures = room;
  if (room.AddressRoom)
    forPictures.AddressRoom = *room.AddressRoom > kLaterAddressSpaceBytes ? *room.AddressRoom - kLaterAddressSpaceBytes : 0;
  const std::optional<uint64_t> lowest = forPictures.Lowest();
  if (!lowest) return std::numeric_limits<uint64_t>::max();
  const uint64_t left = *lowest;
  // Half of what is left wins while that is under twice kShowReserveBytes; the test keeps the
  // unsigned subtraction from wrapping.
  return std::max(left / 2, left > kShowReserveBytes ? left - kShowReserveBytes : 0);
}

uint64_t MachineMemoryBudget() { return MemoryBudgetFor(platform::CurrentMemoryRoom()); }

// The function is passed along with its result so that a holder, such as DecodeAhead, can measure
// the budget again later.
DecodeLimits MachineDecodeLimits() { return DecodeLimits{MachineMemoryBudget(), kMaxJpegScans, MachineMemoryBudget}; }

uint64_t DecodeCost(uint64_t width, uint64_t height, int bytesPerPixel, uint64_t workingBytes) {
  // Sides are at most 32 bits, so the products stay far below 2^64.
  return width * height * uint64_t(bytesPerPixel) * 3 + workingBytes;
}

// Rounds up: 1048577 bytes give "2 MB".
std::string MegabytesText(uint64_t bytes) { return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB"; }

std::string TooLargeText(uint64_t width, uint64_t height, uint64_t cost) {
  return "too large for this machine: " + std::to_string(width) + "x" + std::to_string(height) + " needs " +
         MegabytesText(cost);
}

void DecodeCheckpoint() {
  platform::PausePoint();
  if (platform::QuitRequested()) throw TextureError("decoding stopped: the program is quitting");
}

}  // namespace textures
