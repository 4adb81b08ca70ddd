// The process's memory room worked out from kernel files given as strings: cgroup v1 and v2, the
// process's own cgroup and those above it, containers that mount their own cgroup as the root, limits
// that mean "none", and the address space left under RLIMIT_AS.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/MemoryRoom.h"

namespace {

using platform::CgroupFolder;
using platform::MemoryCgroupFolders;
using platform::MemoryRoom;
using platform::MemoryRoomFrom;

// 64 bits wide, so that products such as 8192 * kMiB (8 GiB) do not overflow.
constexpr uint64_t kMiB = 1ull << 20;

// A machine's files by path.
using Files = std::map<std::string, std::string>;

// Captures the map by value, so the reader stays usable after the argument is gone. A path that is
// not in the map gives nullopt, which differs from a file that exists but is empty.
platform::ReadFileText Reader(const Files& files) {
  return [files](const std::string& path) -> std::optional<std::string> {
    const auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    return it->second;
  };
}

// MemAvailable is 8388608 kB, that is 8192 MiB, the figure the cases below expect. MemFree is
// lower and must not be taken in its place.
const char* const kMeminfo =
    "MemTotal:       16303412 kB\n"
    "MemFree:         1204420 kB\n"
    "MemAvailable:    8388608 kB\n"
    "Buffers:          394436 kB\n";

// The cgroup2 line has "/" as the root inside the hierarchy and /sys/fs/cgroup as the mount point,
// so a cgroup path is appended to the mount point unchanged.
const char* const kV2Mounts =
    "22 28 0:21 / /proc rw,nosuid,nodev,noexec,relatime shared:12 - proc proc rw\n"
    "26 28 0:23 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:4 - cgroup2 cgroup2 rw,nsdelegate\n";

// Memory has a v1 mount of its own here, next to a cgroup2 mount. Only the v1 line with "memory"
// among its options may be chosen.
const char* const kV1Mounts =
    "32 23 0:29 / /sys/fs/cgroup rw,relatime - tmpfs tmpfs rw,mode=755\n"
    "33 32 0:30 / /sys/fs/cgroup/cpu,cpuacct rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
    "36 32 0:33 / /sys/fs/cgroup/memory rw,relatime - cgroup cgroup rw,memory\n"
    "42 32 0:39 / /sys/fs/cgroup/unified rw,relatime - cgroup2 cgroup2 rw\n";

// The memory line leads to /docker/abc, while the "0::" line of the v2 hierarchy names
// /user.slice. Mixing up the two would give a folder that has no memory files.
const char* const kV1Cgroup =
    "9:name=systemd:/user.slice\n"
    "4:memory:/docker/abc\n"
    "2:cpu,cpuacct:/docker/abc\n"
    "0::/user.slice\n";

// Joins path and version into one string, so a whole list is compared at once, order included, and
// a failure prints it readably.
std::vector<std::string> Paths(const std::vector<CgroupFolder>& folders) {
  std::vector<std::string> paths;
  for (const CgroupFolder& f : folders) paths.push_back(f.Path + " v" + std::to_string(f.Version));
  return paths;
}

// The folders come from the process's own cgroup upwards and end at the mount point, because a
// limit on any level binds the process.
TEST(MemoryRoom, FindsTheMemoryCgroupAndThoseAboveItInEitherVersion) {
  struct Case {
    const char* what;
    std::string cgroup, mountinfo;
    std::vector<std::string> folders;
  };
  // When the mount's root is /docker/abc, that prefix is taken off the cgroup path: /docker/abc
  // leaves nothing, so only the mount point remains. A path that does not lie below the mount's
  // root, such as /../../other, also falls back to the mount point.
  const std::vector<Case> cases = {
      {"v2, a nested cgroup", "0::/user.slice/user-1000.slice/app.scope\n", kV2Mounts,
       {"/sys/fs/cgroup/user.slice/user-1000.slice/app.scope v2", "/sys/fs/cgroup/user.slice/user-1000.slice v2",
        "/sys/fs/cgroup/user.slice v2", "/sys/fs/cgroup v2"}},
      {"v2, the root cgroup", "0::/\n", kV2Mounts, {"/sys/fs/cgroup v2"}},
      {"v1 memory beside a v2 hierarchy without it: v1 counts", kV1Cgroup, kV1Mounts,
       {"/sys/fs/cgroup/memory/docker/abc v1", "/sys/fs/cgroup/memory/docker v1", "/sys/fs/cgroup/memory v1"}},
      {"v1 in a container that mounts its own cgroup as the root", "4:memory:/docker/abc\n",
       "36 32 0:33 /docker/abc /sys/fs/cgroup/memory ro,nosuid - cgroup cgroup rw,memory\n",
       {"/sys/fs/cgroup/memory v1"}},
      {"v2 in a container whose namespace shows a path outside the mount", "0::/../../other\n",
       "26 28 0:23 /kubepods/pod1 /sys/fs/cgroup ro - cgroup2 cgroup2 rw\n", {"/sys/fs/cgroup v2"}},
      {"a mount point with a space, written as \\040", "0::/a\n",
       "26 28 0:23 / /mnt/cg\\040two rw shared:4 - cgroup2 cgroup2 rw\n", {"/mnt/cg two/a v2", "/mnt/cg two v2"}},
      {"optional fields before the separator", "0::/a\n",
       "26 28 0:23 / /sys/fs/cgroup rw shared:4 master:1 - cgroup2 cgroup2 rw\n",
       {"/sys/fs/cgroup/a v2", "/sys/fs/cgroup v2"}},
      {"no memory controller mounted", kV1Cgroup,
       "33 32 0:30 / /sys/fs/cgroup/cpu rw,relatime - cgroup cgroup rw,cpu\n", {}},
      {"no cgroup lines at all", "", kV2Mounts, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Paths(MemoryCgroupFolders(c.cgroup, c.mountinfo)), c.folders) << c.what;
}

// 9223372036854771712 is 2^63 - 4096, the largest whole number of 4 KiB pages below 2^63. The
// longer number does not fit 64 bits and must give no limit, not a wrapped small one. Empty text
// gives none either.
TEST(MemoryRoom, LimitsThatMeanNoneAreNone) {
  EXPECT_EQ(platform::CgroupLimitOf("max\n"), std::nullopt);
  EXPECT_EQ(platform::CgroupLimitOf("9223372036854771712\n"), std::nullopt);  // v1 without a limit
  EXPECT_EQ(platform::CgroupLimitOf("99999999999999999999999\n"), std::nullopt);
  EXPECT_EQ(platform::CgroupLimitOf(""), std::nullopt);
  EXPECT_EQ(platform::CgroupLimitOf("524288000\n"), 524288000u);
}

TEST(MemoryRoom, EachBoundFromItsFilesAndTheLowestCounts) {
  struct Case {
    const char* what;
    Files files;
    // In bytes, unlike the kB of the kernel files. Without a value AddressRoom stays unknown, even
    // if VmSize could be read.
    std::optional<uint64_t> addressLimit;
    MemoryRoom expected;
  };
  // The folders the cases' cgroup lines lead to: /box below the v2 mount, and /docker/abc below
  // the v1 memory mount.
  const std::string v2 = "/sys/fs/cgroup/box";
  const std::string v1 = "/sys/fs/cgroup/memory/docker/abc";
  // 524288000 bytes are 500 MiB. In the first v2 case 300 MiB are used, of which 20 are inactive
  // file cache, so 280 count and 220 are left. In the nested case "max" sets no bound and the
  // parent leaves 400 - 100 = 300. In v1 100 - 10 = 90 count, which leaves 410; its plain
  // inactive_file is a decoy. For the address space 716800 kB are 700 MiB, so 836 of 1536 remain.
  // Usage over a limit gives 0, since an unsigned subtraction would wrap to a huge room.
  const std::vector<Case> cases = {
      {"only MemAvailable", {{"/proc/meminfo", kMeminfo}}, std::nullopt, {8192 * kMiB, std::nullopt, std::nullopt}},
      {"v2: limit less usage, the inactive file cache not counted",
       {{"/proc/meminfo", kMeminfo},
        {"/proc/self/cgroup", "0::/box\n"},
        {"/proc/self/mountinfo", kV2Mounts},
        {v2 + "/memory.max", "524288000\n"},
        {v2 + "/memory.current", std::to_string(300 * kMiB) + "\n"},
        {v2 + "/memory.stat", "anon 1000\nfile 2000\ninactive_file " + std::to_string(20 * kMiB) + "\n"}},
       std::nullopt,
       {8192 * kMiB, 500 * kMiB - 280 * kMiB, std::nullopt}},
      {"v2: the tighter limit of a cgroup above counts",
       {{"/proc/self/cgroup", "0::/box/inner\n"},
        {"/proc/self/mountinfo", kV2Mounts},
        {v2 + "/inner/memory.max", "max\n"},
        {v2 + "/inner/memory.current", "1000\n"},
        {v2 + "/memory.max", std::to_string(400 * kMiB)},
        {v2 + "/memory.current", std::to_string(100 * kMiB)}},
       std::nullopt,
       {std::nullopt, 300 * kMiB, std::nullopt}},
      {"v2: usage above the limit leaves nothing",
       {{"/proc/self/cgroup", "0::/box\n"},
        {"/proc/self/mountinfo", kV2Mounts},
        {v2 + "/memory.max", "1000\n"},
        {v2 + "/memory.current", "5000\n"}},
       std::nullopt,
       {std::nullopt, 0, std::nullopt}},
      {"v1: limit_in_bytes less usage_in_bytes, total_inactive_file not counted",
       {{"/proc/self/cgroup", kV1Cgroup},
        {"/proc/self/mountinfo", kV1Mounts},
        {v1 + "/memory.limit_in_bytes", "524288000\n"},
        {v1 + "/memory.usage_in_bytes", std::to_string(100 * kMiB) + "\n"},
        {v1 + "/memory.stat", "cache 5\ninactive_file 999999999\ntotal_inactive_file " + std::to_string(10 * kMiB) + "\n"},
        {"/sys/fs/cgroup/memory/memory.limit_in_bytes", "9223372036854771712\n"}},
       std::nullopt,
       {std::nullopt, 500 * kMiB - 90 * kMiB, std::nullopt}},
      {"address space: the limit less what is reserved already (VmSize)",
       {{"/proc/meminfo", kMeminfo}, {"/proc/self/status", "Name:\tdarorad\nVmPeak:\t 3000000 kB\nVmSize:\t  716800 kB\n"}},
       1536 * kMiB,
       {8192 * kMiB, std::nullopt, 1536 * kMiB - 700 * kMiB}},
      {"address space reserved beyond the limit leaves nothing",
       {{"/proc/self/status", "VmSize:\t 2097152 kB\n"}}, 1024 * kMiB, {std::nullopt, std::nullopt, 0}},
      {"nothing readable", {}, std::nullopt, {std::nullopt, std::nullopt, std::nullopt}},
  };
  for (const Case& c : cases) {
    // Each bound is compared on its own, so a failure tells which one is wrong. As optionals, a
    // room of 0 and an unknown room are different results.
    const MemoryRoom room = MemoryRoomFrom(Reader(c.files), c.addressLimit);
    EXPECT_EQ(room.Available, c.expected.Available) << c.what;
    EXPECT_EQ(room.CgroupRoom, c.expected.CgroupRoom) << c.what;
    EXPECT_EQ(room.AddressRoom, c.expected.AddressRoom) << c.what;
  }
}

TEST(MemoryRoom, LowestOfTheKnownBounds) {
  // The extra parentheses are needed: the preprocessor does not group by braces and would split
  // the macro's arguments at the commas inside them.
  EXPECT_EQ((MemoryRoom{std::nullopt, std::nullopt, std::nullopt}.Lowest()), std::nullopt);
  EXPECT_EQ((MemoryRoom{5, std::nullopt, std::nullopt}.Lowest()), 5u);
  EXPECT_EQ((MemoryRoom{5, 3, 4}.Lowest()), 3u);
  // A room of 0 is a known bound and wins over 5. Treating it like a missing value would report
  // room where there is none.
  EXPECT_EQ((MemoryRoom{5, std::nullopt, 0}.Lowest()), 0u);
}

}  // namespace
