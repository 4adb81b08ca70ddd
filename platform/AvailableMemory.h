// How much more memory this process can take now.
#pragma once
#include "platform/MemoryRoom.h"

namespace platform {

// The process's room now (see MemoryRoom): the machine's available memory, the room left in its memory
// cgroups and the address space left under RLIMIT_AS, read afresh on each call. Thread-safe.
// Windows: the physical memory available and the process's free virtual address space; no cgroups.
MemoryRoom CurrentMemoryRoom();

// Under an address-space limit (RLIMIT_AS) every reservation counts as used, and the allocator's arenas
// reserve 64 MB each, one per thread up to eight per processor, nearly all of it never touched: with a
// limit set, the allocator keeps to a few arenas. Call first in main, before any thread starts.
// Windows: nothing to fit (no such limit).
void FitAllocatorToAddressLimit();

}  // namespace platform
