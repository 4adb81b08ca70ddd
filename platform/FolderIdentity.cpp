/*
 * Identifies a folder by the device and inode numbers stat reports after following links; anything
 * else yields none.
 */
#include "platform/FolderIdentity.h"

#include <sys/stat.h>

namespace platform {

std::optional<FolderIdentity> IdentifyFolder(const std::string& path) {
  struct stat self {};
  if (stat(path.empty() ? "." : path.c_str(), &self) != 0 || !S_ISDIR(self.st_mode)) return std::nullopt;
  return FolderIdentity{uint64_t(self.st_dev), uint64_t(self.st_ino)};
}

}  // namespace platform
