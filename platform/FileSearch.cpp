#include "platform/FileSearch.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>
#include <system_error>
#include <utility>

#include <dirent.h>

#include "platform/FolderIdentity.h"

namespace platform {
namespace {

char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool Match(const char* name, const char* mask) {
  // Iterative wildcard match with backtracking to the last '*'.
  const char* starMask = nullptr;
  const char* starName = nullptr;
  while (*name) {
    if (*mask == '*') {
      starMask = mask++;
      starName = name;
    } else if (*mask == '?' || (*mask && AsciiLower(*mask) == AsciiLower(*name))) {
      ++mask;
      ++name;
    } else if (starMask) {
      mask = starMask + 1;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return *mask == 0;
}

struct Search {
  std::string mask;
  uint32_t attributes;
  std::vector<std::string> found;
  std::set<FolderIdentity> visited;

  // The folder's entry names in byte order; none when it cannot be read.
  static std::vector<std::string> Entries(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
  }

  void Directory(const std::string& folder) {
    const std::optional<FolderIdentity> self = IdentifyFolder(folder);
    if (!self || !visited.insert(*self).second) return;
    const std::vector<std::string> names = Entries(folder);
    std::vector<std::string> subfolders;
    for (const std::string& name : names) {
      struct stat info {};
      const std::string path = folder + name;
      if (stat(path.c_str(), &info) != 0) continue;  // a dangling link is nothing to take
      const bool hidden = name[0] == '.';
      if (hidden && !(attributes & kAttrHidden)) continue;
      if (S_ISDIR(info.st_mode)) {
        subfolders.push_back(path + "/");
        continue;
      }
      // Only regular files are photos: a FIFO or a device would block or misbehave when read.
      if (S_ISREG(info.st_mode) && Match(name.c_str(), mask.c_str())) found.push_back(path);
    }
    for (const std::string& subfolder : subfolders) Directory(subfolder);
  }
};

}  // namespace

bool MatchesMask(const std::string& name, const std::string& mask) { return Match(name.c_str(), mask.c_str()); }

std::vector<std::string> FindFiles(const std::string& pattern, uint32_t attributes) {
  const size_t split = pattern.find_last_of('/');
  Search search;
  search.mask = split == std::string::npos ? pattern : pattern.substr(split + 1);
  search.attributes = attributes;
  search.Directory(split == std::string::npos ? "" : pattern.substr(0, split + 1));
  return std::move(search.found);
}

}  // namespace platform
