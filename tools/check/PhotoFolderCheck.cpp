/*
 * Explains why files in the photo folder are not shown: a file search finds the passed-over ones,
 * and the ending of each regular file selects the advice.
 */
#include "tools/check/PhotoFolderCheck.h"

#include <algorithm>
#include <filesystem>

#include "app/MediaTable.h"
#include "platform/FileSearch.h"
#include "platform/Utf8Path.h"

namespace {

std::string LowerEnding(const std::string& path) {
  std::string ending = platform::Utf8FromPath(platform::PathFromUtf8(path).extension());
  // Changes only A to Z, whatever the locale, and leaves the bytes of UTF-8 characters alone.
  std::transform(ending.begin(), ending.end(), ending.begin(),
                 [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
  return ending;
}

}  // namespace

std::string SkippedPictureHint(const std::string& path) {
  const std::string ending = LowerEnding(path);
  // These endings already name JPEG data, so a new name is enough; the formats below need
  // converting first.
  if (ending == ".jpeg" || ending == ".jpe" || ending == ".jfif") return "rename to .jpg (only *.jpg files are shown)";
  for (const char* picture : {".png", ".heic", ".heif", ".webp", ".gif", ".bmp", ".tif", ".tiff", ".avif", ".tga"})
    if (ending == picture) return "convert to JPEG and name it .jpg (only *.jpg files are shown)";
  return "only *.jpg files are shown";
}

std::vector<std::string> SkippedPhotoLines(const std::string& photoFolder) {
  std::vector<std::string> lines;
  // The folder and mask are joined as they are, so photoFolder must end in its slash. A file that
  // is not regular gets the search's reason, since renaming it would not help.
  for (const platform::PassedOverFile& file :
       platform::FindPassedOverFiles(photoFolder + app::kPhotoMask, app::kPhotoAttributes))
    lines.push_back(file.Path + ": not shown: " + (file.Regular ? SkippedPictureHint(file.Path) : file.Reason));
  return lines;
}
