// JPEG files through libjpeg (the version-62 interface of libjpeg-turbo), decoded at full size.
#pragma once
#include <cstdint>
#include <string>

#include <optional>

#include "textures/ByteSource.h"
#include "textures/DecodeLimits.h"
#include "textures/PixelBuffer.h"

namespace textures {

// Decodes an RGBA picture (alpha 255), bottom row first; greyscale gives R = G = B, CMYK and YCCK
// (inverted, as common editors write them) are converted to RGB. Failures, captioned "BMP Unit":
// "Couldn't load JPG - \"NAME\"" when the file cannot be read, is no JPEG or its header does not parse,
// and, with the reason in Failure.Reason, when it has more scans than limits.MaxJpegScans or is far too
// short for the picture it claims (under a bit per 8x8 block for Huffman coding, a byte per 64 blocks for
// arithmetic coding: refused before anything is allocated for the picture); the same text followed by ": " and TooLargeText
// when the decode would not fit in limits.MemoryBudget. Data the decoder rejects after the header throws
// TextureError with the decoder's message, as does a quit request (platform::QuitRequested) during the
// decode; data that merely ends early or is corrupt but decodable loads (the decoder fills in and warns,
// quietly). Memory running out, in the library's allocations too, throws std::bad_alloc. fileName only
// goes into the message. Thread-safe.
DecodeResult DecodeJpeg(ByteSource& source, const std::string& fileName,
                        const textures::DecodeLimits& limits = textures::MachineDecodeLimits());

// Receives a JPEG picture's rows as they are decoded, instead of a whole picture.
class JpegRowSink {
 public:
  // Once the header is read and the decode admitted: the picture's size. The rows follow.
  virtual void Begin(uint32_t width, uint32_t height) = 0;
  // `count` rows of width RGBA pixels (alpha 255), one after another, top row first; the first of them
  // is row `top` counted from the picture's top. Rows come in order, each once; pixels is only read
  // during the call.
  virtual void Rows(uint32_t top, uint32_t count, const uint8_t* pixels) = 0;

 protected:
  ~JpegRowSink() = default;
};

// DecodeJpeg's decode, its rows handed to sink in strips of a few rows as they come, so that no whole
// picture need be held: nothing when every row was handed over, else DecodeJpeg's failure (then Begin
// may or may not have been called). Throws what DecodeJpeg throws, and what sink throws.
std::optional<LoadFailure> DecodeJpegRows(ByteSource& source, const std::string& fileName,
                                          const textures::DecodeLimits& limits, JpegRowSink& sink);

// As DecodeJpeg, reading the named file (Failure.Reason says why it could not be opened).
DecodeResult DecodeJpegFile(const std::string& fileName,
                            const textures::DecodeLimits& limits = textures::MachineDecodeLimits());

// The cost (see textures::DecodeCost) of decoding the picture the header claims; none when the header
// does not parse.
std::optional<uint64_t> JpegDecodeCost(ByteSource& source);

}  // namespace textures
