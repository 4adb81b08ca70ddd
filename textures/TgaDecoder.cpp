/*
 * Turns the bytes of a type 2 or type 10 TGA into a PixelBuffer with red first and the bottom row
 * first. DecodeTga reads the header, rejects unsupported kinds, then compares the claimed size
 * with the bytes present and the memory budget before it allocates pixels. Type 2 is read straight
 * into the picture and reordered in place; type 10 is read whole into a block that DecodeRunLength
 * unpacks. Refusals come back as a DecodeResult without a picture, while I/O errors and a short
 * header are thrown.
 */
#include "textures/TgaDecoder.h"

#include <algorithm>
#include <utility>

#include "textures/PixelOps.h"

namespace textures {

namespace {

constexpr uint64_t kHeaderSize = 18;
constexpr uint8_t kOriginTopBit = 0x20;  // image descriptor: rows stored top row first
const char* const kCaption = "TGA File Error";

std::string Quoted(const std::string& fileName) { return "\"" + fileName + "\""; }

DecodeResult Fail(std::string text) { return DecodeResult{std::nullopt, LoadFailure{std::move(text), kCaption, {}}}; }

DecodeResult ReadFailure(const std::string& fileName) { return Fail("Couldn't read file " + Quoted(fileName) + "."); }

// A short read is the file's end unless the source saw an I/O error, which passes on as an exception.
void ThrowIfIoError(const ByteSource& source, const std::string& fileName) {
  if (!source.IoError().empty()) throw TextureError("Couldn't read " + Quoted(fileName) + ": " + source.IoError());
}

// Decodes run-length packets from block into pixels; false when the block ends before all pixels.
bool DecodeRunLength(const std::vector<uint8_t>& block, uint64_t pixelCount, int bytesPerPixel, uint8_t* out) {
  const uint64_t p = uint64_t(bytesPerPixel);
  uint64_t i = 0;
  uint64_t n = 0;
  while (n < pixelCount) {
    // A packet advances n by at most 128, so some packet starts within the first 128 pixels of
    // each 1,048,576-pixel stretch; testing for exactly zero could step over it.
    if ((n & 0xFFFFF) < 128) textures::DecodeCheckpoint();  // about once a million pixels
    if (i >= block.size()) return false;
    const uint8_t h = block[i++];
    const uint64_t count = (h & 0x7F) + 1u;
    // The last packet may claim more pixels than remain: with 10 left and a count of 128, take is
    // 10, so nothing is written past out. Only the pixels taken need to be in the block.
    const uint64_t take = std::min(count, pixelCount - n);
    if (h < 128) {
      if (block.size() - i < take * p) return false;
      for (uint64_t k = 0; k < take; ++k) CopyBgrPixel(&block[i + k * p], out + (n + k) * p, bytesPerPixel);
      // Advances by the whole count, not take. The two differ only in the final packet, after
      // which the loop ends, so i is not used again.
      i += count * p;
    } else {
      // A run packet stores a single pixel, repeated take times, so one pixel's bytes are enough
      // whatever the count.
      if (block.size() - i < p) return false;
      for (uint64_t k = 0; k < take; ++k) CopyBgrPixel(&block[i], out + (n + k) * p, bytesPerPixel);
      i += p;
    }
    n += take;
  }
  return true;
}

// Swaps rows in place from both ends inwards; bottom is one past the row to swap. With 5 rows it
// swaps 0 with 4 and 1 with 3, leaving row 2. A height of 0 or 1 swaps nothing.
void FlipRows(PixelBuffer& image) {
  const size_t rowBytes = size_t(image.Width) * size_t(image.BytesPerPixel());
  for (size_t top = 0, bottom = image.Height; top + 1 < bottom; ++top, --bottom) {
    uint8_t* a = image.Pixels.data() + top * rowBytes;
    std::swap_ranges(a, a + rowBytes, image.Pixels.data() + (bottom - 1) * rowBytes);
  }
}

}  // namespace

DecodeResult DecodeTga(ByteSource& source, const std::string& fileName, const textures::DecodeLimits& limits) {
  uint8_t header[kHeaderSize];
  if (source.Read(0, header, kHeaderSize) < kHeaderSize) {
    ThrowIfIoError(source, fileName);
    throw TextureError("Couldn't read " + Quoted(fileName) + ": the file is shorter than the 18-byte TGA header");
  }
  const uint8_t idLength = header[0];
  const uint8_t colourMapType = header[1];
  const uint8_t imageType = header[2];
  const uint32_t width = header[12] | header[13] << 8;
  const uint32_t height = header[14] | header[15] << 8;
  const uint8_t depth = header[16];
  const bool topRowFirst = (header[17] & kOriginTopBit) != 0;

  if (imageType != 2 && imageType != 10) return Fail("Couldn't load " + Quoted(fileName) + ". Only 24 and 32bit TGA supported.");
  if (colourMapType != 0) return Fail("Couldn't load " + Quoted(fileName) + ". Colormapped TGA files not supported.");
  if (depth != 24 && depth != 32) return Fail("Couldn't load " + Quoted(fileName) + ". Only 24 and 32 bit TGA files supported.");

  const int bytesPerPixel = depth / 8;
  // Both sides are at most 65535, and the 64-bit product keeps the byte count from wrapping: at 4
  // bytes per pixel it can pass 17 billion.
  const uint64_t pixelCount = uint64_t(width) * height;
  const uint64_t imageBytes = pixelCount * uint64_t(bytesPerPixel);
  // Colour-mapped files were refused above, so the pixels follow the image ID directly, at offset
  // 18 to 273.
  const uint64_t dataStart = kHeaderSize + idLength;
  // The comparison keeps the unsigned subtraction from wrapping when the file ends inside the ID:
  // 20 bytes with a 10-byte ID leave 0 available.
  const uint64_t available = source.Size() > dataStart ? source.Size() - dataStart : 0;

  // A file too short for its picture is refused before the picture is allocated: uncompressed data must
  // all be there, and each packet of at least 1 + P bytes gives at most 128 pixels.
  const uint64_t maxPackets = (available + bytesPerPixel) / uint64_t(1 + bytesPerPixel);
  // maxPackets rounds up, so this test only rules out the impossible. A 100x100 24-bit picture
  // needs at least 79 packets (78 give 9984 pixels), hence 313 bytes or more; DecodeRunLength
  // still finds data that ends early.
  if (imageType == 2 ? available < imageBytes : pixelCount > maxPackets * 128) return ReadFailure(fileName);
  // Run-length data is held in memory together with the unpacked picture, so its size enters the
  // cost; type 2 has no second buffer.
  const uint64_t cost = textures::DecodeCost(width, height, bytesPerPixel, imageType == 10 ? available : 0);
  if (cost > limits.MemoryBudget) return Fail("Couldn't load " + Quoted(fileName) + ": " + textures::TooLargeText(width, height, cost));

  PixelBuffer image;
  image.Width = width;
  image.Height = height;
  image.Format = bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
  if (imageType == 2) {
    image.Pixels.resize(imageBytes);
    if (source.Read(dataStart, image.Pixels.data(), imageBytes) < imageBytes) {
      ThrowIfIoError(source, fileName);
      return ReadFailure(fileName);
    }
    textures::DecodeCheckpoint();
    // Exchanges the first and third byte of each pixel, blue and red; a fourth byte, alpha, stays
    // in place.
    for (uint64_t o = 0; o < imageBytes; o += bytesPerPixel) std::swap(image.Pixels[o], image.Pixels[o + 2]);
  } else {
    std::vector<uint8_t> block(available);
    if (source.Read(dataStart, block.data(), available) < available) {
      ThrowIfIoError(source, fileName);
      return ReadFailure(fileName);
    }
    image.Pixels.resize(imageBytes);
    if (!DecodeRunLength(block, pixelCount, bytesPerPixel, image.Pixels.data())) return ReadFailure(fileName);
  }
  if (topRowFirst) FlipRows(image);
  return DecodeResult{std::move(image), {}};
}

DecodeResult DecodeTgaFile(const std::string& fileName, const textures::DecodeLimits& limits) {
  FileSource file(fileName);
  if (file.Status() == OpenStatus::Missing)
    return DecodeResult{std::nullopt, LoadFailure{"File not found  - " + fileName, "TGA Texture", file.IoError()}};
  if (file.Status() == OpenStatus::Unopenable) throw TextureError("Couldn't open " + Quoted(fileName) + ": " + file.IoError());
  return DecodeTga(file, fileName, limits);
}

std::optional<uint64_t> TgaDecodeCost(ByteSource& source) {
  uint8_t header[kHeaderSize];
  if (source.Read(0, header, kHeaderSize) < kHeaderSize) return std::nullopt;
  const uint32_t width = header[12] | header[13] << 8;
  const uint32_t height = header[14] | header[15] << 8;
  // Type and depth are not validated here: a depth other than 32 counts as 3 bytes per pixel, and
  // DecodeTga does the refusing.
  const int bytesPerPixel = header[16] == 32 ? 4 : 3;
  return textures::DecodeCost(width, height, bytesPerPixel, header[2] == 10 ? source.Size() : 0);
}

}  // namespace textures
