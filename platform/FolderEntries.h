// The entries of one folder for the file search (platform/FileSearch.h): each name with what it is.
#pragma once
#include <string>
#include <vector>

namespace platform {

struct FolderEntry {
  enum class Kind { Folder, RegularFile, Other, Unreachable };
  std::string name;
  Kind kind = Kind::Other;
  int error = 0;  // why it is Unreachable: an errno value
};

// The entries of `folder` ("" for the working folder, else a path ending in '/'), without "." and "..",
// in the byte order of their UTF-8 names; none when the folder cannot be read. What an entry is, is what
// its links lead to: a link to a folder is a Folder, a link to nothing is Unreachable.
// On Windows the names come from the system's folder search (FindFirstFileExW), which reads a folder
// deeper than MAX_PATH as the program's long-path awareness allows (the C runtime's opendir and stat stop
// at MAX_PATH); there an entry is a Folder, a RegularFile, or an Unreachable link.
std::vector<FolderEntry> ListFolder(const std::string& folder);

}  // namespace platform
