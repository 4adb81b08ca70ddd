/*
 * Serves a millisecond tick count from a replaceable source kept in one function-local static, and
 * from CLOCK_MONOTONIC while that source is empty.
 */
#include "platform/Clock.h"

#include <time.h>

#include <utility>

namespace platform {
namespace {
TickSource& CurrentSource() {
  static TickSource source;
  return source;
}
}  // namespace

uint32_t GetTickCount() {
  if (const TickSource& source = CurrentSource()) return source();
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Widened before multiplying: 4294968 s gives 4294968000 ms, which the cast below wraps to 704.
  const uint64_t ms = uint64_t(now.tv_sec) * 1000u + uint64_t(now.tv_nsec) / 1000000u;
  return uint32_t(ms);  // keeps the low 32 bits, as the counter wraps
}

TickSource SetTickSource(TickSource source) { return std::exchange(CurrentSource(), std::move(source)); }

}  // namespace platform
