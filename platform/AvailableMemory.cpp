#include "platform/AvailableMemory.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace platform {

namespace {

// Arenas kept under an address-space limit: enough that the decoding threads rarely wait for one another.
constexpr int kArenasUnderAddressLimit = 4;

// Kernel files are small; reading stops at this many bytes.
constexpr size_t kMaxTextBytes = 1 << 20;

std::optional<std::string> ReadText(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  std::string text;
  char chunk[4096];
  bool failed = false;
  while (text.size() < kMaxTextBytes) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    text.append(chunk, size_t(n));
  }
  ::close(fd);
  if (failed) return std::nullopt;
  return text;
}

std::optional<uint64_t> AddressLimit() {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) return uint64_t(limit.rlim_cur);
  return std::nullopt;
}

}  // namespace

MemoryRoom CurrentMemoryRoom() { return MemoryRoomFrom(ReadText, AddressLimit()); }

void FitAllocatorToAddressLimit() {
  if (AddressLimit()) mallopt(M_ARENA_MAX, kArenasUnderAddressLimit);
}

}  // namespace platform
