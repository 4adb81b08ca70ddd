// Uncompressed 24-bit BMP files with a 40-byte info header, stored bottom row first.
#pragma once
#include <string>

#include "textures/ByteSource.h"
#include "textures/PixelBuffer.h"

// Decodes an RGB picture. The pixel data starts where the colour table (biClrUsed 4-byte entries after
// the 54 bytes of headers) ends, whatever bfOffBits says; its length is biSizeImage, or the rows padded to
// 4 bytes (the last one may lack its padding) when that is 0. Failures, all captioned "BMP Unit": "Error reading palette" when the colour table runs
// past the end; "Error reading bitmap data" when the headers or the pixel data run past the end, when
// width or height is not positive, the bit count is not 24 or the pixel data cannot hold its rows.
// Nothing is allocated beyond what the file holds. Thread-safe; throws only std::bad_alloc.
DecodeResult DecodeBmp(ByteSource& source);

// As DecodeBmp, reading the named file; "Error opening " + fileName when it cannot be opened.
DecodeResult DecodeBmpFile(const std::string& fileName);
