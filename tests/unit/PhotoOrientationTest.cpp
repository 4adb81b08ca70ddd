// Photos turned upright by their EXIF orientation, and photos cut to the shown 4:3 shape.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ExifSegment.h"
#include "TempDir.h"
#include "textures/ExifOrientation.h"
#include "textures/JpegDecoder.h"
#include "textures/PictureTransforms.h"
#include "tools/media/JpegWriter.h"

using textures::MemorySource;
using textures::FileSource;
using textures::ReadExifOrientation;
using textures::DecodeUprightJpegFile;
using textures::DecodeJpegFile;
using textures::CropToAspect;
using textures::PixelBuffer;
using textures::DecodeResult;

namespace {

// The upright picture: 3 x 2 blocks of 16 pixels, each its own colour, so every mirror and turn of it
// differs from it and from each other.
constexpr int kBlock = 16, kColumns = 3, kRows = 2;
constexpr uint8_t kColours[kRows][kColumns][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}},
                                                  {{255, 255, 0}, {255, 255, 255}, {0, 0, 0}}};

// Top row first, RGB.
std::vector<uint8_t> UprightPicture() {
  std::vector<uint8_t> rgb;
  for (int y = 0; y < kRows * kBlock; ++y)
    for (int x = 0; x < kColumns * kBlock; ++x) rgb.insert(rgb.end(), kColours[y / kBlock][x / kBlock], kColours[y / kBlock][x / kBlock] + 3);
  return rgb;
}

// The picture a camera stores for an orientation, from TIFF's definition: which visual side the stored
// first row and the stored first column lie along.
std::vector<uint8_t> StoredPicture(int orientation, int& width, int& height) {
  const int uprightWidth = kColumns * kBlock, uprightHeight = kRows * kBlock;
  enum Side { Top, Bottom, Left, Right };
  const Side sides[9][2] = {{},           {Top, Left},  {Top, Right}, {Bottom, Right}, {Bottom, Left},
                            {Left, Top},  {Right, Top}, {Right, Bottom}, {Left, Bottom}};
  const Side firstRow = sides[orientation][0], firstColumn = sides[orientation][1];
  const bool rowsAcross = firstRow == Top || firstRow == Bottom;
  width = rowsAcross ? uprightWidth : uprightHeight;
  height = rowsAcross ? uprightHeight : uprightWidth;
  const std::vector<uint8_t> upright = UprightPicture();
  std::vector<uint8_t> stored;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int vx, vy;
      if (rowsAcross) {
        vy = firstRow == Top ? y : uprightHeight - 1 - y;
        vx = firstColumn == Left ? x : uprightWidth - 1 - x;
      } else {
        vx = firstRow == Left ? y : uprightWidth - 1 - y;
        vy = firstColumn == Top ? x : uprightHeight - 1 - x;
      }
      const uint8_t* p = &upright[(size_t(vy) * uprightWidth + vx) * 3];
      stored.insert(stored.end(), p, p + 3);
    }
  return stored;
}

std::vector<uint8_t> ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A JPEG of the stored picture with `segment` right after its start-of-image marker.
std::string WriteTagged(const TempDir& dir, const std::string& name, const std::vector<uint8_t>& rgb, int width,
                        int height, const std::vector<uint8_t>& segment) {
  const std::string plain = dir.File(name + ".plain");
  EXPECT_TRUE(WriteJpeg(plain, width, height, rgb.data(), 95));
  std::vector<uint8_t> bytes = ReadAll(plain);
  bytes.insert(bytes.begin() + 2, segment.begin(), segment.end());
  const std::string file = dir.File(name);
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return file;
}

// The colour at the centre of block (column, row) of a bottom-up RGBA picture, rows counted from the top.
std::vector<int> BlockCentre(const PixelBuffer& picture, int column, int row) {
  const uint32_t x = uint32_t(column * kBlock + kBlock / 2), yFromTop = uint32_t(row * kBlock + kBlock / 2);
  const uint8_t* p = &picture.Pixels[(size_t(picture.Height - 1 - yFromTop) * picture.Width + x) * 4];
  return {p[0], p[1], p[2]};
}

TEST(PhotoOrientation, EveryOrientationComesOutUpright) {
  TempDir dir;
  for (bool bigEndian : {true, false})
    for (int orientation = 1; orientation <= 8; ++orientation) {
      int width = 0, height = 0;
      const std::vector<uint8_t> stored = StoredPicture(orientation, width, height);
      const std::string file = WriteTagged(dir, "o" + std::to_string(orientation) + ".jpg", stored, width, height,
                                           ExifOrientationSegment(orientation, bigEndian));
      FileSource source(file);
      EXPECT_EQ(ReadExifOrientation(source), orientation);

      const DecodeResult result = DecodeUprightJpegFile(file);
      ASSERT_TRUE(result.Ok()) << file;
      const PixelBuffer& picture = *result.Image;
      ASSERT_EQ(picture.Width, uint32_t(kColumns * kBlock)) << orientation;
      ASSERT_EQ(picture.Height, uint32_t(kRows * kBlock)) << orientation;
      for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
          const std::vector<int> got = BlockCentre(picture, column, row);
          for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], kColours[row][column][c], 12)
                << "orientation " << orientation << (bigEndian ? " MM" : " II") << ", block " << column << "," << row;
        }
    }
}

// Untagged files, orientation 1, and tags that are not a valid orientation decode exactly as without the mend.
TEST(PhotoOrientation, UntaggedAndUprightFilesAreUntouched) {
  TempDir dir;
  const std::vector<uint8_t> rgb = UprightPicture();
  const int w = kColumns * kBlock, h = kRows * kBlock;
  const std::vector<uint8_t> otherApp1 = {0xFF, 0xE1, 0, 8, 'h', 't', 't', 'p', ':', '/'};
  std::vector<uint8_t> cutShort = ExifOrientationSegment(6, true);
  cutShort.resize(cutShort.size() - 8);
  cutShort[3] = uint8_t(cutShort.size() - 2);
  const struct {
    const char* name;
    std::vector<uint8_t> segment;
  } cases[] = {{"untagged.jpg", {}},         {"upright.jpg", ExifOrientationSegment(1, false)}, {"zero.jpg", ExifOrientationSegment(0, true)},
               {"nine.jpg", ExifOrientationSegment(9, true)}, {"xmp.jpg", otherApp1},       {"cut.jpg", cutShort}};
  for (const auto& c : cases) {
    const std::string file = WriteTagged(dir, c.name, rgb, w, h, c.segment);
    const DecodeResult plain = DecodeJpegFile(file);
    const DecodeResult upright = DecodeUprightJpegFile(file);
    ASSERT_TRUE(plain.Ok() && upright.Ok()) << c.name;
    EXPECT_EQ(upright.Image->Width, plain.Image->Width) << c.name;
    EXPECT_EQ(upright.Image->Pixels, plain.Image->Pixels) << c.name;
  }
  // Not a JPEG, or one whose segments run past its end: no orientation, nothing read out of bounds.
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{}, std::vector<uint8_t>{0xFF, 0xD8, 0xFF},
                                            std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xE1, 0xFF, 0xFF, 'E'},
                                            std::vector<uint8_t>{'B', 'M', 0xFF, 0xE1}}) {
    MemorySource source(bytes);
    EXPECT_EQ(ReadExifOrientation(source), 1);
  }
}

// A bottom-up RGB picture whose pixel (x, y from the bottom) holds x and y.
PixelBuffer Coordinates(uint32_t width, uint32_t height) {
  PixelBuffer picture;
  picture.Width = width;
  picture.Height = height;
  picture.Format = GL_RGB;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) picture.Pixels.insert(picture.Pixels.end(), {uint8_t(x), uint8_t(y), 7});
  return picture;
}

TEST(PhotoCrop, TheCentreIsKeptInTheShownShape) {
  const struct {
    uint32_t width, height;       // the photo
    uint32_t keptWidth, keptHeight;
    uint32_t left, bottom;        // where the kept part starts in the photo
  } cases[] = {
      {90, 160, 90, 67, 0, 46},    // a phone portrait, 9:16
      {240, 60, 80, 60, 80, 0},    // a panorama, 4:1
      {41, 30, 40, 30, 0, 0},      // one column over: cut from the right
      {40, 31, 40, 30, 0, 0},      // one row over: cut from the top
      {200, 1, 1, 1, 99, 0},       // thinner than one pixel of height allows: one pixel stays
  };
  for (const auto& c : cases) {
    const PixelBuffer kept = CropToAspect(Coordinates(c.width, c.height), 4, 3);
    ASSERT_EQ(kept.Width, c.keptWidth) << c.width << "x" << c.height;
    ASSERT_EQ(kept.Height, c.keptHeight) << c.width << "x" << c.height;
    ASSERT_EQ(kept.Pixels.size(), size_t(kept.Width) * kept.Height * 3);
    for (uint32_t y : {0u, kept.Height - 1})
      for (uint32_t x : {0u, kept.Width - 1}) {
        const uint8_t* p = &kept.Pixels[(size_t(y) * kept.Width + x) * 3];
        EXPECT_EQ(p[0], uint8_t(c.left + x)) << c.width << "x" << c.height;
        EXPECT_EQ(p[1], uint8_t(c.bottom + y)) << c.width << "x" << c.height;
      }
  }
  const PixelBuffer fourByThree = Coordinates(64, 48);
  EXPECT_EQ(CropToAspect(fourByThree, 4, 3).Pixels, fourByThree.Pixels);
}

}  // namespace
