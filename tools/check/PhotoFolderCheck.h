// The files in the photo folder that the show passes over, each with what to do about it.
#pragma once
#include <string>
#include <vector>

// One line per file under `photoFolder` (a prefix ending in '/', as the photo search takes it) whose
// name does not match the photos' mask, in search order: "PATH: not shown: <hint>". A JPEG with another
// ending gets "rename to .jpg"; a picture of another format "convert to JPEG (.jpg)".
std::vector<std::string> SkippedPhotoLines(const std::string& photoFolder);

// What to do with a picture whose name the show does not take, by its ending.
std::string SkippedPictureHint(const std::string& fileName);
