// JPEG files through libjpeg (the version-62 interface of libjpeg-turbo), decoded at full size.
#pragma once
#include <cstdint>
#include <string>

#include "textures/ByteSource.h"
#include "textures/PixelBuffer.h"

// The largest picture a JPEG may claim; larger ones are refused before anything is allocated for them.
struct JpegLimits {
  uint32_t MaxSide = 16384;           // pixels, either side
  uint64_t MaxPixels = 100'000'000;   // width x height
};

// Decodes an RGBA picture (alpha 255), bottom row first; greyscale gives R = G = B, CMYK and YCCK
// (inverted, as common editors write them) are converted to RGB. When the file cannot be read, is no
// JPEG, its header does not parse or it exceeds the limits: "Couldn't load JPG - \"NAME\"", captioned
// "BMP Unit". Data the decoder rejects after the header throws TextureError with the decoder's message;
// data that merely ends early or is corrupt but decodable loads (the decoder fills in and warns,
// quietly). fileName only goes into the message. Thread-safe.
DecodeResult DecodeJpeg(ByteSource& source, const std::string& fileName, const JpegLimits& limits = {});

// As DecodeJpeg, reading the named file.
DecodeResult DecodeJpegFile(const std::string& fileName, const JpegLimits& limits = {});
