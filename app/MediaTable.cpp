/*
 * Joins media paths as plain text; an empty root leaves the relative path unchanged.
 */
#include "app/MediaTable.h"

namespace app {

std::string MediaPath(const std::string& root, const std::string& relative) {
  if (root.empty() || root.back() == '/') return root + relative;
  return root + "/" + relative;
}

// The closing '/' is needed: PhotoPattern appends the mask directly.
std::string PhotoFolderPath(const std::string& root) { return MediaPath(root, kPhotoFolder) + "/"; }

std::string PhotoPattern(const std::string& root) { return PhotoFolderPath(root) + kPhotoMask; }

}  // namespace app
