// The mipmap chain of a picture, computed in memory exactly as GLU's gluBuild2DMipmaps computes it for
// 8-bit RGB and RGBA pixels: the same level sizes and, level by level, the same bytes. No GL calls, no
// shared state, so chains of different pictures can be built on different threads at once; a long build
// passes textures::DecodeCheckpoint now and then (it waits while work is paused, throws on a quit).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "textures/PixelBuffer.h"
#include "textures/PixelStorePool.h"

namespace textures {

// One level: Width x Height pixels of the chain's format, bottom row first, rows without gap.
struct MipmapLevel {
  uint32_t Width = 0;
  uint32_t Height = 0;
  std::vector<uint8_t> Pixels;  // Width * Height * bytes per pixel
};

// Format GL_RGBA: 4-byte pixels; any other value: 3-byte R, G, B pixels (as PixelBuffer). Levels[0] is
// the base level; each further level halves both sides (a side of 1 stays 1) down to 1 x 1. Empty for a
// picture with a zero side.
struct MipmapChain {
  uint16_t Format = GL_RGB;
  std::vector<MipmapLevel> Levels;
};

struct MipmapSize {
  uint32_t Width = 0;
  uint32_t Height = 0;
};

// The base level's size for a width x height picture (both > 0): each side rounded to a power of two
// by its two leading bits (1 stays 1, 3 becomes 4, 5 becomes 4, 6 becomes 8: 4000 x 3000 becomes
// 4096 x 2048, 1024 x 768 becomes 1024 x 1024), then both sides halved together (a side of 1 stays 1)
// until neither exceeds maxTextureSize (> 0, the largest side the implementation accepts).
MipmapSize MipmapBaseSize(uint32_t width, uint32_t height, uint32_t maxTextureSize);

// The whole chain of image (Pixels.size() must be Width * Height * BytesPerPixel()). The base level
// is image resampled to MipmapBaseSize with GLU's area-weighted box filter (results truncated), or the
// image itself when it already has that size; each further level averages 2 x 2 pixels of the one
// above, rounded to nearest, or 2 pixels, truncated, once a side is 1.
MipmapChain BuildMipmapChain(const PixelBuffer& image, uint32_t maxTextureSize);

// The same chain; image's pixels become the base level when it needs no resampling (no copy), and are
// released as soon as the base level is made otherwise. image is left empty. With a pool, the levels'
// storage is taken from it and image's released pixels go to it.
MipmapChain BuildMipmapChain(PixelBuffer&& image, uint32_t maxTextureSize, PixelStorePool* pool = nullptr);

// The same chain built from the picture's rows as they arrive, top row first (the last row of its
// buffer first), without ever holding the picture: each output row of the base level is made as soon as
// the input rows under it are in. Only for pictures whose base level comes from the two-pass resample
// (Streams); a caller hands over every row, then takes the chain once.
class StreamedMipmapChain {
 public:
  // Whether a width x height picture's base level is resampled in two passes (see TwoPassBoxFilterExact),
  // neither the picture itself nor its exact half.
  static bool Streams(uint32_t width, uint32_t height, uint32_t maxTextureSize);

  // format as MipmapChain's. With a pool, the levels' storage is taken from it.
  StreamedMipmapChain(uint32_t width, uint32_t height, uint16_t format, uint32_t maxTextureSize,
                      PixelStorePool* pool = nullptr);
  ~StreamedMipmapChain();
  StreamedMipmapChain(const StreamedMipmapChain&) = delete;
  StreamedMipmapChain& operator=(const StreamedMipmapChain&) = delete;

  // The next `count` rows of the picture going down from its top, one after another without gaps.
  void AddRows(uint32_t count, const uint8_t* pixels);
  // The chain, once every row has been added; the builder is spent.
  MipmapChain Finish();

 private:
  struct Rows;  // the resample and the input rows kept from one strip to the next
  int BytesPerPixel() const;
  template <int C>
  void Add(uint32_t count, const uint8_t* pixels);

  MipmapSize in_;
  PixelStorePool* pool_;
  MipmapChain chain_;
  std::unique_ptr<Rows> rows_;
  int32_t nextRow_ = 0;     // the buffer row the next row added is (counted from the bottom), -1 once all are in
  int32_t nextOutput_ = 0;  // the base level's next row to make, going down, -1 once all are made
};

// How the base level is resampled when its size differs from the picture's: GLU's sums, term by term in
// GLU's order, or the same sums in two passes (the input rows under each output row summed per pixel,
// then those sums per output column), taken only where every partial sum is exact in float so that both
// give the same bytes. BuildMipmapChain picks the two passes wherever they apply.
enum class BoxFilterOrder { GluTerms, TwoPasses };

// Whether the two passes apply to resampling in to out (out each side a power of two).
bool TwoPassBoxFilterExact(MipmapSize in, MipmapSize out);

// image resampled to out (each side a power of two, not image's size) in the given order; TwoPasses only
// where TwoPassBoxFilterExact. For tests and benchmarks that hold the two orders against each other.
std::vector<uint8_t> ResampleBoxFilter(const PixelBuffer& image, MipmapSize out, BoxFilterOrder order);

}  // namespace textures
