/*
 * Synthetic square pictures go through icon::EncodeIco and the returned bytes are taken apart
 * again. ReadEntries checks the directory and cuts out each image, so the tests can look at one
 * image at a time. Images up to 64 pixels are checked byte by byte as bitmaps, while larger ones
 * are written to a temporary folder and decoded with ReadPng. The last test passes lists that must
 * be refused with std::invalid_argument.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "PngImage.h"
#include "TestSystem.h"
#include "tools/icon/IcoFile.h"

namespace {

// Little-endian reads. at() throws past the end, so a truncated file fails the test instead of
// reading outside the buffer. The 32-bit result lets U32 shift the upper half by 16 without
// touching a sign bit.
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b.at(at) | uint32_t(b.at(at + 1)) << 8; }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

// Every pixel different: R, G from the position, B the size, A 255 except the top-left pixel (0).
icon::RgbaPicture Picture(int size) {
  icon::RgbaPicture picture;
  picture.size = size;
  // Rows are appended top row first, which both picture tests rely on when they turn the order
  // round. At size 256 the blue byte wraps to 0, while x and y still fit in a byte.
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      picture.pixels.insert(picture.pixels.end(),
                            {uint8_t(x), uint8_t(y), uint8_t(size), uint8_t(x == 0 && y == 0 ? 0 : 255)});
  return picture;
}

struct Entry {
  int side;  // 1..256
  // A copy of the image's bytes, so an entry stays valid after the temporary file buffer given to
  // ReadEntries is gone.
  std::vector<uint8_t> bytes;
};

// The directory read back: the file's header says one icon, the entries' images follow one another
// without gaps or overlap up to the file's end.
std::vector<Entry> ReadEntries(const std::vector<uint8_t>& file) {
  EXPECT_EQ(U16(file, 0), 0u);
  EXPECT_EQ(U16(file, 2), 1u);
  const size_t count = U16(file, 4);
  std::vector<Entry> entries;
  // Images start right after the 6-byte header and the 16-byte entries: with three pictures, at 6
  // + 48 = 54.
  size_t next = 6 + 16 * count;
  for (size_t i = 0; i < count; ++i) {
    const size_t at = 6 + 16 * i;
    EXPECT_EQ(file.at(at), file.at(at + 1)) << "square";
    EXPECT_EQ(U16(file, at + 4), 1u) << "planes";
    EXPECT_EQ(U16(file, at + 6), 32u) << "bits per pixel";
    const size_t size = U32(file, at + 8), offset = U32(file, at + 12);
    EXPECT_EQ(offset, next);
    // Thrown rather than expected, because the copy below would otherwise run past the buffer.
    if (offset + size > file.size()) throw std::runtime_error("entry beyond the file's end");
    // The side is stored in one byte, so 256 is written as 0.
    entries.push_back({file[at] == 0 ? 256 : file[at], {file.begin() + long(offset), file.begin() + long(offset + size)}});
    next = offset + size;
  }
  EXPECT_EQ(next, file.size());
  return entries;
}

TEST(IcoFile, SmallPicturesAreBitmapsWithBottomRowFirstColoursAndAPaddedMask) {
  // 3: mask rows padded from 1 byte to 4; 33: a mask row of 5 bytes padded to 8; 64: the largest bitmap.
  for (const int size : {3, 33, 64}) {
    const std::vector<Entry> entries = ReadEntries(icon::EncodeIco({Picture(size)}));
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].side, size);
    const std::vector<uint8_t>& b = entries[0].bytes;
    // One bit per pixel, rounded up to whole 32-bit words: for 33 pixels (33 + 31) / 32 * 4 = 8
    // bytes.
    const uint32_t maskRow = (uint32_t(size) + 31) / 32 * 4;
    ASSERT_EQ(b.size(), 40 + size * size * 4 + maskRow * size);
    EXPECT_EQ(U32(b, 0), 40u);
    EXPECT_EQ(U32(b, 4), uint32_t(size));
    EXPECT_EQ(U32(b, 8), uint32_t(2 * size)) << "colour and mask rows";
    EXPECT_EQ(U16(b, 12), 1u);
    EXPECT_EQ(U16(b, 14), 32u);
    EXPECT_EQ(U32(b, 16), 0u) << "uncompressed";
    // The first row stored is the picture's bottom row, B G R A.
    const int y = size - 1, x = 1;
    // Pixel 1 rather than 0 keeps the channels apart: at size 3 the bytes are 3, 2, 1, so swapped
    // colours would show.
    const size_t pixel = 40 + size_t(x) * 4;
    EXPECT_EQ(b[pixel + 0], uint8_t(size));
    EXPECT_EQ(b[pixel + 1], uint8_t(y));
    EXPECT_EQ(b[pixel + 2], uint8_t(x));
    EXPECT_EQ(b[pixel + 3], 255);
    // The top-left pixel is the first of the last colour row, transparent in alpha and in the mask.
    const size_t topLeft = 40 + size_t(size - 1) * size * 4;
    EXPECT_EQ(b[topLeft + 3], 0);
    const size_t mask = 40 + size_t(size) * size * 4;
    // Mask rows are stored bottom first too, and the leftmost pixel is the highest bit. The one
    // transparent pixel is therefore 0x80 in the first byte of the last row, and the padding stays
    // 0.
    for (int row = 0; row < size; ++row)
      for (uint32_t byte = 0; byte < maskRow; ++byte)
        EXPECT_EQ(b[mask + row * maskRow + byte], row == size - 1 && byte == 0 ? 0x80 : 0)
            << "size " << size << " mask row " << row << " byte " << byte;
  }
}

TEST(IcoFile, LargePicturesArePngFilesOfTheSamePixels) {
  const std::string folder = MakeUniqueFolder((std::filesystem::temp_directory_path() / "ico-").string());
  // 65 is the first size above the largest bitmap, and 256 the largest the directory's side byte
  // can express.
  const std::vector<Entry> entries = ReadEntries(icon::EncodeIco({Picture(16), Picture(65), Picture(256)}));
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].bytes.at(0), 40) << "16 pixels: a bitmap";
  for (const Entry& entry : {entries[1], entries[2]}) {
    const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    ASSERT_TRUE(std::equal(signature.begin(), signature.end(), entry.bytes.begin())) << entry.side;
    const std::string file = folder + "/" + std::to_string(entry.side) + ".png";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before ReadPng opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(entry.bytes.data()),
                                                std::streamsize(entry.bytes.size()));
    const PngImage image = ReadPng(file);
    const icon::RgbaPicture expected = Picture(entry.side);
    ASSERT_EQ(image.Width, entry.side);
    ASSERT_EQ(image.Height, entry.side);
    const size_t row = size_t(entry.side) * 4;
    for (int y = 0; y < entry.side; ++y)  // PngImage holds the bottom row first
      ASSERT_TRUE(std::equal(&expected.pixels[y * row], &expected.pixels[(y + 1) * row],
                             &image.Pixels[(entry.side - 1 - y) * row]))
          << "size " << entry.side << " row " << y;
  }
  std::filesystem::remove_all(folder);
}

TEST(IcoFile, RefusesPicturesItCannotList) {
  icon::RgbaPicture short_ = Picture(16);
  // One byte short: 1023 instead of 16 * 16 * 4 = 1024.
  short_.pixels.pop_back();
  icon::RgbaPicture empty;
  // In turn: no pixels, a side too large for the directory, a pixel count that does not match the
  // side, and a size listed twice with another between, so comparing neighbours alone would not
  // find it.
  const std::vector<std::vector<icon::RgbaPicture>> cases = {
      {empty}, {Picture(257)}, {short_}, {Picture(32), Picture(16), Picture(32)}};
  for (const auto& pictures : cases) EXPECT_THROW(icon::EncodeIco(pictures), std::invalid_argument);
}

}  // namespace
