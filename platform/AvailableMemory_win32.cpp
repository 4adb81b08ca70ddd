#include "platform/AvailableMemory.h"

#include <windows.h>

#include <algorithm>

namespace platform {

uint64_t AvailableMemoryBytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!GlobalMemoryStatusEx(&status)) return 0;
  return std::min(status.ullAvailPhys, status.ullAvailVirtual);
}

}  // namespace platform
