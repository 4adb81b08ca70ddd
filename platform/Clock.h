// The system's millisecond tick counter, read in one place so tests can drive the clock.
#pragma once
#include <cstdint>
#include <functional>

namespace platform {

// Milliseconds of the monotonic clock as an unsigned 32-bit number: it wraps every 2^32 ms (49.7 days).
uint32_t GetTickCount();

using TickSource = std::function<uint32_t()>;

// Replaces the clock (an empty source restores the system's); returns the previous source.
TickSource SetTickSource(TickSource source);

}  // namespace platform
