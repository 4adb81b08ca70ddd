// How much more memory this process may take, worked out from the texts of the kernel's files, so every
// case (cgroup v1 and v2, containers, limits set and not) can be fed from strings.
//
// Three bounds, each optional: the machine's available memory (MemAvailable of /proc/meminfo); the room
// left in the process's memory cgroup and every cgroup above it (limit less usage; v2 memory.max and
// memory.current, v1 memory.limit_in_bytes and memory.usage_in_bytes), found through /proc/self/cgroup
// and the cgroup mounts of /proc/self/mountinfo; and the address space left under RLIMIT_AS (the limit
// less the VmSize of /proc/self/status, what the process has reserved already).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The text of a file by its absolute path; none when it cannot be read.
using ReadFileText = std::function<std::optional<std::string>(const std::string& path)>;

struct MemoryRoom {
  std::optional<uint64_t> Available;     // bytes the machine can give without swapping
  std::optional<uint64_t> CgroupRoom;    // bytes left before the tightest memory cgroup's limit
  std::optional<uint64_t> AddressRoom;   // bytes of address space left under RLIMIT_AS
  // The lowest of the bounds that are known; none when none is.
  std::optional<uint64_t> Lowest() const;
};

// A memory cgroup folder of this process, as mounted here, with the hierarchy's version.
struct CgroupFolder {
  std::string Path;  // e.g. "/sys/fs/cgroup/user.slice" (v2) or "/sys/fs/cgroup/memory/docker/1f2e" (v1)
  int Version = 2;
};

// "MemAvailable: N kB" of /proc/meminfo, in bytes.
std::optional<uint64_t> MemAvailableOf(const std::string& meminfo);

// "VmSize: N kB" of /proc/self/status, in bytes.
std::optional<uint64_t> VmSizeOf(const std::string& status);

// The folders of the process's memory cgroup and of each cgroup above it up to the mount's root, the
// process's own first. The cgroup's path (/proc/self/cgroup: "0::PATH" for v2, "N:...memory...:PATH" for
// v1) is taken relative to the root its hierarchy is mounted from (mountinfo's fourth field), which in a
// container is the container's own cgroup. Empty when no memory hierarchy is mounted.
std::vector<CgroupFolder> MemoryCgroupFolders(const std::string& procSelfCgroup, const std::string& mountinfo);

// A limit file's value in bytes: none for "max", for a value of 2^62 or more (v1's "no limit" is about
// 2^63) and for text that is no number.
std::optional<uint64_t> CgroupLimitOf(const std::string& text);

// The room of every bound. `addressLimit` is RLIMIT_AS's soft limit, none when unlimited.
MemoryRoom MemoryRoomFrom(const ReadFileText& read, std::optional<uint64_t> addressLimit);

}  // namespace platform
