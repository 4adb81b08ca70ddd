// The EXIF orientation of a JPEG file (how a camera held on its side stored the picture), read with
// libexif from the file's APP1 segment, and JPEG decoding that turns such a picture upright.
#pragma once
#include <string>

#include "textures/ByteSource.h"
#include "textures/JpegDecoder.h"
#include "textures/PixelBuffer.h"

namespace textures {

// The orientation tag of the JPEG's first EXIF segment, 1 to 8 (1: stored upright). 1 as well when the
// file has no such segment before its image data, the segment does not parse, the tag is missing or
// holds anything but one SHORT from 1 to 8, and when the segment is not among the file's first 64
// segments or does not start within its first MiB (fill bytes included): the search stops there. 1 too
// once the program is quitting (platform::QuitRequested). Reads the marker segments before the image
// data in windows of 16 KiB, and skips the segments it passes over unread.
int ReadExifOrientation(ByteSource& source);

// As DecodeJpegFile, then a picture whose orientation is 2 to 8 turned upright (see TurnUpright).
// Pictures of orientation 1 or untagged come out as DecodeJpegFile gives them, byte for byte.
DecodeResult DecodeUprightJpegFile(const std::string& fileName,
                                   const textures::DecodeLimits& limits = textures::MachineDecodeLimits());

}  // namespace textures
