// Which folder a name leads to, so that a folder reached twice (through a link) is searched once.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Equal for two names of the same folder, different for different folders.
struct FolderIdentity {
  uint64_t Volume = 0;  // Linux: the device number; Windows: the volume's serial number
  uint64_t Index = 0;   // Linux: the inode number; Windows: the file index (inodes read as 0 there)
  auto operator<=>(const FolderIdentity&) const = default;
};

// The identity of the folder `path` names (links followed; "" is the current folder); none when the
// name is not a folder or cannot be read.
std::optional<FolderIdentity> IdentifyFolder(const std::string& path);

}  // namespace platform
