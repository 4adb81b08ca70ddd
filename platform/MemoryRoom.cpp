#include "platform/MemoryRoom.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace platform {

namespace {

// Limits at or above this mean "none": v1 writes its largest page-aligned 64-bit number.
constexpr uint64_t kNoLimitFrom = 1ull << 62;

// A decimal number at the start of text (after blanks); none without digits or when it overflows.
std::optional<uint64_t> NumberAt(const std::string& text, size_t at = 0) {
  while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
  if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at]))) return std::nullopt;
  uint64_t value = 0;
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    const uint64_t digit = uint64_t(text[at] - '0');
    if (value > (UINT64_MAX - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The value of a "Key: N kB" line, in bytes.
std::optional<uint64_t> KilobytesField(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.compare(0, key.size(), key) != 0 || line.size() <= key.size() || line[key.size()] != ':') continue;
    const std::optional<uint64_t> kib = NumberAt(line, key.size() + 1);
    if (!kib || *kib > UINT64_MAX / 1024) return std::nullopt;
    return *kib * 1024;
  }
  return std::nullopt;
}

// The value of a "key N" line of a cgroup's memory.stat.
std::optional<uint64_t> StatField(const std::string& text, const std::string& key) {
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);)
    if (line.compare(0, key.size() + 1, key + " ") == 0) return NumberAt(line, key.size() + 1);
  return std::nullopt;
}

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

// mountinfo writes a space, tab, newline and backslash in a path as \040, \011, \012 and \134.
std::string Unescaped(const std::string& field) {
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](size_t at) { return at < field.size() && field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out += char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
      i += 3;
    } else {
      out += field[i];
    }
  }
  return out;
}

struct CgroupMount {
  std::string Root;   // the hierarchy's folder that is mounted
  std::string Point;  // where it is mounted
};

// The mount of the memory hierarchy of the version given.
std::optional<CgroupMount> MemoryMount(const std::string& mountinfo, int version) {
  std::istringstream lines(mountinfo);
  for (std::string line; std::getline(lines, line);) {
    const std::vector<std::string> fields = Split(line, ' ');
    // Six fields, optional ones, "-", the file system's type, its source and its options.
    const auto dash = fields.size() < 6 ? fields.end() : std::find(fields.begin() + 6, fields.end(), "-");
    if ( dash == fields.end() || fields.end() - dash < 4) continue;
    const std::string& type = dash[1];
    if (version == 2 && type != "cgroup2") continue;
    if (version == 1) {
      if (type != "cgroup") continue;
      const std::vector<std::string> options = Split(dash[3], ',');  // the super block's options
      if (std::find(options.begin(), options.end(), "memory") == options.end()) continue;
    }
    return CgroupMount{Unescaped(fields[3]), Unescaped(fields[4])};
  }
  return std::nullopt;
}

// The process's path in the hierarchy of the version given, from /proc/self/cgroup.
std::optional<std::string> CgroupPath(const std::string& procSelfCgroup, int version) {
  std::istringstream lines(procSelfCgroup);
  for (std::string line; std::getline(lines, line);) {
    const size_t first = line.find(':');
    const size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string id = line.substr(0, first);
    const std::vector<std::string> controllers = Split(line.substr(first + 1, second - first - 1), ',');
    const bool memory = std::find(controllers.begin(), controllers.end(), "memory") != controllers.end();
    if ((version == 2 && id == "0" && controllers.empty()) || (version == 1 && memory)) return line.substr(second + 1);
  }
  return std::nullopt;
}

std::vector<CgroupFolder> FoldersOf(const std::string& path, const CgroupMount& mount, int version) {
  // The part of the path below the mounted root; a path outside it (a namespace's view) leaves the
  // mount point itself, the process's own cgroup as far as it can see.
  std::string below;
  const std::string root = mount.Root == "/" ? "" : mount.Root;
  if (path.compare(0, root.size(), root) == 0 && (path.size() == root.size() || path[root.size()] == '/'))
    below = path.substr(root.size());
  std::string point = mount.Point;
  while (point.size() > 1 && point.back() == '/') point.pop_back();
  std::vector<std::string> parts;
  for (const std::string& part : Split(below, '/'))
    if (!part.empty() && part != ".") parts.push_back(part);
  std::vector<CgroupFolder> folders;
  for (size_t depth = parts.size() + 1; depth-- > 0;) {
    std::string folder = point;
    for (size_t i = 0; i < depth; ++i) folder += "/" + parts[i];
    folders.push_back(CgroupFolder{folder, version});
  }
  return folders;
}

// The room left in one cgroup: its limit less what it uses, the inactive file cache it can drop first
// not counted as used (how container tools count it); none without a limit.
std::optional<uint64_t> RoomIn(const CgroupFolder& folder, const ReadFileText& read) {
  const bool v2 = folder.Version == 2;
  const std::optional<std::string> limitText = read(folder.Path + (v2 ? "/memory.max" : "/memory.limit_in_bytes"));
  if (!limitText) return std::nullopt;
  const std::optional<uint64_t> limit = CgroupLimitOf(*limitText);
  if (!limit) return std::nullopt;
  const std::optional<std::string> usageText = read(folder.Path + (v2 ? "/memory.current" : "/memory.usage_in_bytes"));
  uint64_t usage = usageText ? NumberAt(*usageText).value_or(0) : 0;
  if (const std::optional<std::string> stat = read(folder.Path + "/memory.stat")) {
    const uint64_t inactiveFile = StatField(*stat, v2 ? "inactive_file" : "total_inactive_file").value_or(0);
    usage -= std::min(usage, inactiveFile);
  }
  return *limit > usage ? *limit - usage : 0;
}

}  // namespace

std::optional<uint64_t> MemoryRoom::Lowest() const {
  std::optional<uint64_t> lowest;
  for (const std::optional<uint64_t>& bound : {Available, CgroupRoom, AddressRoom})
    if (bound && (!lowest || *bound < *lowest)) lowest = bound;
  return lowest;
}

std::optional<uint64_t> MemAvailableOf(const std::string& meminfo) { return KilobytesField(meminfo, "MemAvailable"); }

std::optional<uint64_t> VmSizeOf(const std::string& status) { return KilobytesField(status, "VmSize"); }

std::optional<uint64_t> CgroupLimitOf(const std::string& text) {
  const std::optional<uint64_t> value = NumberAt(text);
  if (!value || *value >= kNoLimitFrom) return std::nullopt;
  return value;
}

std::vector<CgroupFolder> MemoryCgroupFolders(const std::string& procSelfCgroup, const std::string& mountinfo) {
  for (int version : {1, 2}) {
    const std::optional<std::string> path = CgroupPath(procSelfCgroup, version);
    const std::optional<CgroupMount> mount = path ? MemoryMount(mountinfo, version) : std::nullopt;
    if (mount) return FoldersOf(*path, *mount, version);
  }
  return {};
}

MemoryRoom MemoryRoomFrom(const ReadFileText& read, std::optional<uint64_t> addressLimit) {
  MemoryRoom room;
  if (const std::optional<std::string> meminfo = read("/proc/meminfo")) room.Available = MemAvailableOf(*meminfo);
  const std::optional<std::string> cgroup = read("/proc/self/cgroup");
  const std::optional<std::string> mountinfo = read("/proc/self/mountinfo");
  if (cgroup && mountinfo) {
    for (const CgroupFolder& folder : MemoryCgroupFolders(*cgroup, *mountinfo)) {
      const std::optional<uint64_t> inFolder = RoomIn(folder, read);
      if (inFolder && (!room.CgroupRoom || *inFolder < *room.CgroupRoom)) room.CgroupRoom = inFolder;
    }
  }
  if (addressLimit) {
    const std::optional<std::string> status = read("/proc/self/status");
    const uint64_t reserved = status ? VmSizeOf(*status).value_or(0) : 0;
    room.AddressRoom = *addressLimit > reserved ? *addressLimit - reserved : 0;
  }
  return room;
}

}  // namespace platform
