// Recursive file search with a wildcard mask, for the photo folder.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// File attribute bits of a search's attribute mask.
constexpr uint32_t kAttrReadOnly = 1, kAttrHidden = 2, kAttrSystem = 4, kAttrVolume = 8, kAttrDirectory = 16,
                   kAttrArchive = 32;

// Whether `name` matches `mask` ('*' any run, '?' one character), ignoring the case of ASCII letters.
bool MatchesMask(const std::string& name, const std::string& mask);

// Every file matching the mask in the pattern's folder and in all folders below it: a folder's own
// matches first, then each subfolder's, depth first. Entries of a folder are taken in byte order of their
// names. The pattern is a folder prefix ending in '/' (or empty) and a mask, e.g. "media/fotos/*.jpg";
// paths keep the prefix. A file whose name begins with '.' is hidden and is taken only when the attribute
// mask has kAttrHidden; only regular files (after following links) are listed, never folders, FIFOs
// or devices; but every folder is searched, except that a folder
// reached again (through a link) is not searched twice. A missing or unreadable folder gives no entries.
std::vector<std::string> FindFiles(const std::string& pattern, uint32_t attributes);

// An entry of a searched folder that FindFiles did not take.
struct PassedOverFile {
  std::string Path;    // with the pattern's prefix, as FindFiles gives paths
  bool Regular;        // a regular file whose name does not match the mask
  std::string Reason;  // when not Regular: "not a regular file (a FIFO)", "a link to nothing", "too many
                       // levels of symbolic links: a link loop", or the system's reason
};

// What FindFiles(pattern, attributes) passes over in the folders it searches, in the same order: every
// regular file whose name does not match the mask, and every entry that is neither a folder nor a
// regular file (FIFOs, sockets, devices, links to nothing, link loops) whatever its name. Hidden entries
// count only when the attribute mask takes hidden files.
std::vector<PassedOverFile> FindPassedOverFiles(const std::string& pattern, uint32_t attributes);

}  // namespace platform
