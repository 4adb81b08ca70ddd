// The picture every format decoder produces and BuildTexture uploads, and how a decoder reports a file
// it refuses.
#pragma once
#include <GL/gl.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace textures {

// Width x height pixels, 8 bits per channel: R, G, B (Format GL_RGB) or R, G, B, A (Format GL_RGBA).
// The first row is the bottom row of the picture; rows follow one another with no gap.
struct PixelBuffer {
  uint32_t Width = 0;
  uint32_t Height = 0;
  uint16_t Format = GL_RGB;
  std::vector<uint8_t> Pixels;  // Width * Height * BytesPerPixel() bytes
  int BytesPerPixel() const { return Format == GL_RGBA ? 4 : 3; }
};

// The message box the show puts up for a file it refuses.
struct LoadFailure {
  std::string Text;
  std::string Caption;
  std::string Reason;  // the system's reason when the file could not be opened (for the check tool; no box shows it)
};

// What a decoder gives: the picture, or the failure the loader reports for this file.
struct DecodeResult {
  std::optional<PixelBuffer> Image;
  LoadFailure Failure;  // meaningful only when Image is empty
  bool Ok() const { return Image.has_value(); }
};

// Errors the loaders let pass to their caller instead of reporting them in a box of their own: a JPEG
// whose data the decoder rejects after its header parsed, and I/O errors of the TGA loader.
class TextureError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace textures
