/*
 * Reads all names first, closes the folder, sorts, and then asks stat what each name leads to.
 */
#include "platform/FolderEntries.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include <dirent.h>

namespace platform {

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return entries;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") entries.push_back({name});
  }
  closedir(dir);
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  for (FolderEntry& entry : entries) {
    struct stat info {};
    // stat follows links, so a link to nothing fails here and becomes Unreachable. An entry that
    // is neither folder nor regular file keeps the default kind, Other.
    if (stat((folder + entry.name).c_str(), &info) != 0) {
      entry.kind = FolderEntry::Kind::Unreachable;
      // Taken at once, before another call can change errno.
      entry.error = errno;
    } else if (S_ISDIR(info.st_mode)) {
      entry.kind = FolderEntry::Kind::Folder;
    } else if (S_ISREG(info.st_mode)) {
      entry.kind = FolderEntry::Kind::RegularFile;
    }
  }
  return entries;
}

}  // namespace platform
