// How much more memory this process can take now.
#pragma once
#include "platform/MemoryRoom.h"

namespace platform {

// The process's room now (see MemoryRoom): the machine's available memory, the room left in its memory
// cgroups and the address space left under RLIMIT_AS, read afresh on each call. Thread-safe.
MemoryRoom CurrentMemoryRoom();

}  // namespace platform
