#include "platform/FileSearch.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <system_error>
#include <utility>

#include <dirent.h>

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

// Why an entry that is no folder and no regular file is not taken.
std::string NotTakenReason(const std::string& path, bool reachable, const struct stat& info, int error) {
  if (!reachable) {
    struct stat link {};
    if (error == ENOENT && lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return "a link to nothing";
    if (error == ELOOP) return "too many levels of symbolic links: a link loop";
    return std::strerror(error);
  }
  if (S_ISFIFO(info.st_mode)) return "not a regular file (a FIFO)";
  if (S_ISSOCK(info.st_mode)) return "not a regular file (a socket)";
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "not a regular file (a device)";
  return "not a regular file";
}

struct Search {
  std::string mask;
  uint32_t attributes;
  std::vector<std::string> found;
  std::vector<PassedOverFile>* passedOver = nullptr;  // when set, what is not taken is noted there
  std::set<std::pair<dev_t, ino_t>> visited;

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
    struct stat self {};
    if (stat(folder.empty() ? "." : folder.c_str(), &self) != 0 || !S_ISDIR(self.st_mode)) return;
    if (!visited.insert({self.st_dev, self.st_ino}).second) return;
    const std::vector<std::string> names = Entries(folder);
    std::vector<std::string> subfolders;
    for (const std::string& name : names) {
      struct stat info {};
      const std::string path = folder + name;
      const bool reachable = stat(path.c_str(), &info) == 0;
      const int error = errno;
      const bool hidden = name[0] == '.';
      if (hidden && !(attributes & kAttrHidden)) continue;
      if (reachable && S_ISDIR(info.st_mode)) {
        subfolders.push_back(path + "/");
        continue;
      }
      // Only regular files are photos: a FIFO or a device would block or misbehave when read, and a
      // dangling link is nothing to take.
      const bool regular = reachable && S_ISREG(info.st_mode);
      if (regular && Match(name.c_str(), mask.c_str()))
        found.push_back(path);
      else if (passedOver)
        passedOver->push_back({path, regular, regular ? "" : NotTakenReason(path, reachable, info, error)});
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

std::vector<PassedOverFile> FindPassedOverFiles(const std::string& pattern, uint32_t attributes) {
  const size_t split = pattern.find_last_of('/');
  std::vector<PassedOverFile> passedOver;
  Search search;
  search.mask = split == std::string::npos ? pattern : pattern.substr(split + 1);
  search.attributes = attributes;
  search.passedOver = &passedOver;
  search.Directory(split == std::string::npos ? "" : pattern.substr(0, split + 1));
  return passedOver;
}

}  // namespace platform
