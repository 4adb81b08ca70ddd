/*
 * Both searches split the pattern into folder and mask and run the same recursive walk,
 * Search::Directory, over the sorted entries ListFolder gives. Matching regular files go to found;
 * the rest is noted only when passedOver is set. Because one walk serves both, FindPassedOverFiles
 * covers the same folders in the same order as FindFiles.
 */
#include "platform/FileSearch.h"

#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>
#include <utility>

#include "platform/FolderEntries.h"
#include "platform/FolderIdentity.h"
#include "platform/Utf8Path.h"

namespace platform {
namespace {

// Does not depend on the locale; bytes outside A to Z, those of UTF-8 sequences included, pass
// unchanged.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool Match(const char* name, const char* mask) {
  // Iterative wildcard match with backtracking to the last '*'.
  const char* starMask = nullptr;
  // Where in the name the text after the last '*' is currently being tried; it moves on by one at
  // each retry.
  const char* starName = nullptr;
  while (*name) {
    if (*mask == '*') {
      starMask = mask++;
      starName = name;
    } else if (*mask == '?' || (*mask && AsciiLower(*mask) == AsciiLower(*name))) {
      ++mask;
      ++name;
    } else if (starMask) {
      // Lets the last '*' take one more character and retries the rest of the mask. With "*ab" on
      // "abab" the first "ab" uses up the mask too early; the star then takes "a", then "ab", and
      // the final "ab" matches.
      mask = starMask + 1;
      name = ++starName;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  // The name is used up, so the mask must be too, apart from trailing stars: "a*" matches "a",
  // "a?" does not.
  return *mask == 0;
}

// Why an entry that is no folder and no regular file is not taken; `error` is stat's when it was not
// reachable.
std::string NotTakenReason(const std::string& path, bool reachable, int error) {
  namespace fs = std::filesystem;
  // Passing an error code keeps the file system calls from throwing; a failed query ends in one of
  // the general answers.
  std::error_code ec;
  if (!reachable) {
    const std::error_code why(error, std::generic_category());
    if (why == std::errc::no_such_file_or_directory && fs::is_symlink(fs::symlink_status(PathFromUtf8(path), ec)))
      return "a link to nothing";
    if (why == std::errc::too_many_symbolic_link_levels) return "too many levels of symbolic links: a link loop";
    return std::strerror(error);
  }
  // This follows links, so a link to a FIFO is reported as a FIFO.
  const fs::file_type type = fs::status(PathFromUtf8(path), ec).type();
  if (type == fs::file_type::fifo) return "not a regular file (a FIFO)";
  if (type == fs::file_type::socket) return "not a regular file (a socket)";
  if (type == fs::file_type::character || type == fs::file_type::block) return "not a regular file (a device)";
  return "not a regular file";
}

struct Search {
  std::string mask;
  uint32_t attributes;
  std::vector<std::string> found;
  std::vector<PassedOverFile>* passedOver = nullptr;  // when set, what is not taken is noted there
  // Shared by the whole recursion; it is what ends the walk when a link leads back to a folder
  // above.
  std::set<FolderIdentity> visited;

  void Directory(const std::string& folder) {
    const std::optional<FolderIdentity> self = IdentifyFolder(folder);
    // Insertion fails for a folder already seen, so its files appear once, under the path that
    // reached it first.
    if (!self || !visited.insert(*self).second) return;
    std::vector<std::string> subfolders;
    for (const FolderEntry& entry : ListFolder(folder)) {
      const std::string path = folder + entry.name;
      const bool hidden = entry.name[0] == '.';
      // This comes before the folder test, so a hidden folder is skipped with everything below it
      // unless kAttrHidden is set.
      if (hidden && !(attributes & kAttrHidden)) continue;
      if (entry.kind == FolderEntry::Kind::Folder) {
        // The '/' is needed: entry names are appended directly to the folder's path.
        subfolders.push_back(path + "/");
        continue;
      }
      // Only regular files are photos: a FIFO or a device would block or misbehave when read, and a
      // dangling link is nothing to take.
      const bool regular = entry.kind == FolderEntry::Kind::RegularFile;
      if (regular && Match(entry.name.c_str(), mask.c_str()))
        found.push_back(path);
      else if (passedOver) {
        const bool reachable = entry.kind != FolderEntry::Kind::Unreachable;
        passedOver->push_back({path, regular, regular ? "" : NotTakenReason(path, reachable, entry.error)});
      }
    }
    // Descending only after the loop puts a folder's own files ahead of those in its subfolders.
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
  // A member is not moved implicitly on return, so without std::move the list would be copied.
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
