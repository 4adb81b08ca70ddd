/*
 * Fills a MemoryRoom from a single GlobalMemoryStatusEx call; when that call fails, the room is
 * returned with no bound filled in.
 */
#include "platform/AvailableMemory.h"

#include <windows.h>

namespace platform {

MemoryRoom CurrentMemoryRoom() {
  MemoryRoom room;
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return room;
  room.Available = status.ullAvailPhys;
  room.AddressRoom = status.ullAvailVirtual;
  return room;
}

void FitAllocatorToAddressLimit() {}

}  // namespace platform
