#include "platform/AvailableMemory.h"

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform {

uint64_t AvailableMemoryBytes() {
  uint64_t available = 0;
  if (FILE* meminfo = std::fopen("/proc/meminfo", "re")) {
    char line[256];
    unsigned long long kib = 0;
    while (std::fgets(line, sizeof line, meminfo)) {
      if (std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1) {
        available = uint64_t(kib) * 1024;
        break;
      }
    }
    std::fclose(meminfo);
  }
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
    available = available == 0 ? uint64_t(limit.rlim_cur) : std::min<uint64_t>(available, limit.rlim_cur);
  return available;
}

}  // namespace platform
