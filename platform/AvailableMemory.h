// How much memory the machine can give this process now.
#pragma once
#include <cstdint>

namespace platform {

// The kernel's estimate of memory available without swapping (MemAvailable of /proc/meminfo), lowered
// to the process's address-space limit when one is set; 0 when neither can be read.
// Windows: the physical memory available, lowered to the process's free address space.
uint64_t AvailableMemoryBytes();

}  // namespace platform
