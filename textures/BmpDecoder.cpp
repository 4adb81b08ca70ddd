/*
 * Turns 24-bit BMP bytes into a tightly packed RGB PixelBuffer. DecodeBmp reads the headers first
 * and checks their claims against the source's size and the memory budget before it allocates,
 * then reads all rows at once and repacks them in place. DecodeBmpFile opens a file and hands it
 * to DecodeBmp, while BmpDecodeCost estimates the memory from the headers alone.
 */
#include "textures/BmpDecoder.h"

#include <cstring>

#include "textures/PixelOps.h"

namespace textures {

namespace {

constexpr uint64_t kHeadersSize = 14 + 40;
const char* const kCaption = "BMP Unit";

// Widening each byte to uint32_t first keeps a top byte of 128 or more from being shifted into the
// sign bit of an int.
int32_t ReadI32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }
uint32_t ReadU32(const uint8_t* p) { return uint32_t(ReadI32(p)); }
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

DecodeResult Fail(std::string text) { return DecodeResult{std::nullopt, LoadFailure{std::move(text), kCaption, {}}}; }

uint64_t RowBytes(int32_t width) { return uint64_t(width) * 3; }
// Rounds up to a multiple of 4: a width of 5 gives 15 bytes of pixels, and (15 + 3) & ~3 = 16.
uint64_t Stride(int32_t width) { return (RowBytes(width) + 3) & ~uint64_t(3); }

}  // namespace

DecodeResult DecodeBmp(ByteSource& source, const textures::DecodeLimits& limits) {
  uint8_t headers[kHeadersSize];
  if (source.Read(0, headers, kHeadersSize) < kHeadersSize) return Fail("Error reading bitmap data");
  const int32_t width = ReadI32(headers + 18);
  const int32_t height = ReadI32(headers + 22);
  const uint16_t bitCount = ReadU16(headers + 28);
  const uint32_t sizeImage = ReadU32(headers + 34);
  const uint32_t colourCount = ReadU32(headers + 46);

  // The colour table is never applied, so it is only skipped; it must still be there.
  const uint64_t dataStart = kHeadersSize + uint64_t(colourCount) * 4;
  // Must come before the subtractions below: with dataStart within the source, Size() - dataStart
  // cannot wrap around.
  if (dataStart > source.Size()) return Fail("Error reading palette");

  // A picture with a zero side has no pixels: biSizeImage bytes (none when it is 0) must be there, and
  // the texture is built without an image.
  if (width == 0 || height == 0) {
    if (sizeImage > source.Size() - dataStart) return Fail("Error reading bitmap data");
    PixelBuffer empty;
    empty.Width = width > 0 ? uint32_t(width) : 0;
    empty.Height = height > 0 ? uint32_t(height) : 0;
    return DecodeResult{std::move(empty), {}};
  }
  if (width < 0 || height < 0 || bitCount != 24) return Fail("Error reading bitmap data");
  const uint64_t rowBytes = RowBytes(width);
  const uint64_t stride = Stride(width);
  // The last row may go without its padding.
  const uint64_t needed = stride * uint64_t(height - 1) + rowBytes;
  const uint64_t length = sizeImage != 0 ? sizeImage : needed;
  if (length > source.Size() - dataStart) return Fail("Error reading bitmap data");
  if (length < needed) return Fail("Error reading bitmap data");
  // The working bytes are the padding held until the rows are packed: 5x2 needs 16 + 15 = 31 bytes
  // for 30 of pixels, so 1.
  const uint64_t cost = textures::DecodeCost(uint64_t(width), uint64_t(height), 3, needed - rowBytes * uint64_t(height));
  if (cost > limits.MemoryBudget) return Fail("Error reading bitmap data: " + textures::TooLargeText(uint64_t(width), uint64_t(height), cost));

  PixelBuffer image;
  image.Width = uint32_t(width);
  image.Height = uint32_t(height);
  image.Format = GL_RGB;
  image.Pixels.resize(needed);
  if (source.Read(dataStart, image.Pixels.data(), needed) < needed) return Fail("Error reading bitmap data");
  // Rows move down in place to drop the padding: row r goes from r * stride to r * rowBytes.
  for (uint64_t r = 0; r < uint64_t(height); ++r) {
    if ((r & 255) == 0) textures::DecodeCheckpoint();
    uint8_t* row = image.Pixels.data() + r * rowBytes;
    // Rows must go in ascending order: the target of row r ends no later than the source of row r
    // + 1 starts, so rows still to be moved stay intact. A row's source and target can overlap,
    // hence memmove: at width 5, row 1 moves from byte 16 to 15.
    if (r != 0 && stride != rowBytes) std::memmove(row, image.Pixels.data() + r * stride, rowBytes);
    SwapRedBlue(row, width);
  }
  image.Pixels.resize(rowBytes * uint64_t(height));
  return DecodeResult{std::move(image), {}};
}

// Counts padding for the last row too, so the result can exceed the cost DecodeBmp works out by up
// to 3 bytes.
std::optional<uint64_t> BmpDecodeCost(ByteSource& source) {
  uint8_t headers[kHeadersSize];
  if (source.Read(0, headers, kHeadersSize) < kHeadersSize) return std::nullopt;
  const int32_t width = ReadI32(headers + 18);
  const int32_t height = ReadI32(headers + 22);
  if (width <= 0 || height <= 0) return std::nullopt;
  return textures::DecodeCost(uint64_t(width), uint64_t(height), 3, (Stride(width) - RowBytes(width)) * uint64_t(height));
}

DecodeResult DecodeBmpFile(const std::string& fileName, const textures::DecodeLimits& limits) {
  FileSource file(fileName);
  if (file.Status() != OpenStatus::Ok) return DecodeResult{std::nullopt, LoadFailure{"Error opening " + fileName, kCaption, file.IoError()}};
  return DecodeBmp(file, limits);
}

}  // namespace textures
