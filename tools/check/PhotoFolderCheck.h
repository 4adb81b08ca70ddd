// The files in the photo folder that the show passes over, each with what to do about it.
#pragma once
#include <string>
#include <vector>

// One line per file under `photoFolder` (a prefix ending in '/', as the photo search takes it) that the
// photo search passes over, in search order: "PATH: not shown: <hint>" for a file whose name does not
// match the photos' mask (a JPEG with another ending gets "rename to .jpg"; a picture of another format
// "convert to JPEG (.jpg)"), "PATH: not shown: <reason>" for anything that is not a regular file,
// whatever its name (a FIFO, a link to nothing...).
std::vector<std::string> SkippedPhotoLines(const std::string& photoFolder);

// What to do with a picture whose name the show does not take, by its ending.
std::string SkippedPictureHint(const std::string& fileName);
