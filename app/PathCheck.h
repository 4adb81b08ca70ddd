// What a path the user named is, in words for a refusal, when it is not what an option needs. Shared by
// the show and darorad-check, so both give one reason for one path.
#pragma once
#include <string>

namespace app {

// Empty when `path` is a folder (after following links); otherwise why not: "no such file or folder",
// "a link to nothing", "too many levels of symbolic links: a link loop", "a file", or the
// system's reason (permission denied on the way, ...).
std::string WhyNotAFolder(const std::string& path);

// Empty when `path` is a regular file (after following links); otherwise why not: "no such file", "a
// link to nothing", "too many levels of symbolic links: a link loop", "a folder", "not a
// regular file" (a FIFO, a socket, a device), or the system's reason.
std::string WhyNotARegularFile(const std::string& path);

// Empty when `path` is a folder; otherwise the refusal of the option that names it:
// OPTION: "PATH" is not a folder (WHY).
std::string FolderOptionProblem(const std::string& option, const std::string& path);

}  // namespace app
