#include "textures/BmpDecoder.h"

#include <cstring>

#include "textures/PixelOps.h"

namespace {

constexpr uint64_t kHeadersSize = 14 + 40;
const char* const kCaption = "BMP Unit";

int32_t ReadI32(const uint8_t* p) { return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24); }
uint32_t ReadU32(const uint8_t* p) { return uint32_t(ReadI32(p)); }
uint16_t ReadU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

DecodeResult Fail(const char* text) { return DecodeResult{std::nullopt, LoadFailure{text, kCaption}}; }

}  // namespace

DecodeResult DecodeBmp(ByteSource& source) {
  uint8_t headers[kHeadersSize];
  if (source.Read(0, headers, kHeadersSize) < kHeadersSize) return Fail("Error reading bitmap data");
  const int32_t width = ReadI32(headers + 18);
  const int32_t height = ReadI32(headers + 22);
  const uint16_t bitCount = ReadU16(headers + 28);
  const uint32_t sizeImage = ReadU32(headers + 34);
  const uint32_t colourCount = ReadU32(headers + 46);

  // The colour table is never applied, so it is only skipped; it must still be there.
  const uint64_t dataStart = kHeadersSize + uint64_t(colourCount) * 4;
  if (dataStart > source.Size()) return Fail("Error reading palette");

  if (width <= 0 || height <= 0 || bitCount != 24) return Fail("Error reading bitmap data");
  const uint64_t rowBytes = uint64_t(width) * 3;
  const uint64_t stride = (rowBytes + 3) & ~uint64_t(3);
  // The last row may go without its padding.
  const uint64_t needed = stride * uint64_t(height - 1) + rowBytes;
  const uint64_t length = sizeImage != 0 ? sizeImage : needed;
  if (length > source.Size() - dataStart) return Fail("Error reading bitmap data");
  if (length < needed) return Fail("Error reading bitmap data");

  PixelBuffer image;
  image.Width = uint32_t(width);
  image.Height = uint32_t(height);
  image.Format = GL_RGB;
  image.Pixels.resize(needed);
  if (source.Read(dataStart, image.Pixels.data(), needed) < needed) return Fail("Error reading bitmap data");
  // Rows move down in place to drop the padding: row r goes from r * stride to r * rowBytes.
  for (uint64_t r = 0; r < uint64_t(height); ++r) {
    uint8_t* row = image.Pixels.data() + r * rowBytes;
    if (r != 0 && stride != rowBytes) std::memmove(row, image.Pixels.data() + r * stride, rowBytes);
    SwapRedBlue(row, width);
  }
  image.Pixels.resize(rowBytes * uint64_t(height));
  return DecodeResult{std::move(image), {}};
}

DecodeResult DecodeBmpFile(const std::string& fileName) {
  FileSource file(fileName);
  if (file.Status() != OpenStatus::Ok) return DecodeResult{std::nullopt, LoadFailure{"Error opening " + fileName, kCaption}};
  return DecodeBmp(file);
}
