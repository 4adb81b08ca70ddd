// Photos turned upright by their EXIF orientation, and photos cut to the shown 4:3 shape.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ExifSegment.h"
#include "TempDir.h"
#include "platform/QuitRequest.h"
#include "tests/unit/TextureFixtures.h"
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

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes RedOverBlue8x6() { return EncodeJpeg(8, 6, TwoBands(8, 6, {250, 10, 10}, {10, 10, 250}).data(), 90); }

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

// Where writers put the EXIF segment, it is found; beyond the search's bounds (64 segments, the first
// MiB of the file) the picture has no orientation.
TEST(PhotoOrientation, TheSegmentIsFoundWithinTheSearchBounds) {
  const Bytes picture = RedOverBlue8x6();
  const Bytes jfif = {0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0};
  const Bytes xmp = {0xFF, 0xE1, 0, 12, 'h', 't', 't', 'p', ':', '/', '/', 'n', 's', '.'};
  const Bytes emptySegment = {0xFF, 0xE3, 0, 2};
  Bytes fullSegment = {0xFF, 0xE3, 0xFF, 0xFF};
  fullSegment.resize(2 + 0xFFFF, 'x');
  constexpr size_t kMiB = 1 << 20;
  // Fill bytes that make the segment after 15 full ones start `distance` bytes from the first MiB.
  const auto nearTheMiB = [&](long distance) {
    return Repeated(fullSegment, 15) + Bytes(size_t(long(kMiB) + distance - 2 - 15 * long(fullSegment.size())), 0xFF);
  };
  const struct {
    const char* what;
    Bytes before;
    int orientation;
  } cases[] = {
      {"right after the start", {}, 6},
      {"after JFIF, fill bytes and XMP", jfif + Bytes(1000, 0xFF) + xmp, 6},
      {"after 63 other segments", Repeated(emptySegment, 63), 6},
      {"after 64 other segments", Repeated(emptySegment, 64), 1},
      {"starting just within the first MiB", nearTheMiB(-100), 6},
      {"starting beyond the first MiB", nearTheMiB(100), 1},
  };
  for (const auto& c : cases) {
    const Bytes file = WithMarkersFirst(picture, c.before + ExifOrientationSegment(6, true));
    MemorySource source(file);
    EXPECT_EQ(ReadExifOrientation(source), c.orientation) << c.what;
  }
}

// Fill bytes or empty segments by the million before the picture: the search reads little, in few
// reads, and gives up on the orientation; the picture loads as it is stored.
TEST(PhotoOrientation, HostileMarkersEndTheSearchEarly) {
  TempDir dir;
  const Bytes picture = RedOverBlue8x6();
  for (const HostileRun& run : kHostileRuns) {
    const Bytes file = WithMarkersFirst(picture, Repeated(run.unit, run.count) + ExifOrientationSegment(6, true));
    CountingSource source(file);
    EXPECT_EQ(ReadExifOrientation(source), 1) << run.what;
    EXPECT_LE(source.reads, 100u) << run.what;
    EXPECT_LE(source.bytesRead, 2u << 20) << run.what;
  }
  const std::string file = dir.File("fill.jpg");
  const Bytes fill = WithMarkersFirst(picture, Repeated({0xFF}, 20'000'000) + ExifOrientationSegment(6, true));
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(fill.data()), std::streamsize(fill.size()));
  const DecodeResult result = DecodeUprightJpegFile(file);
  ASSERT_TRUE(result.Ok()) << result.Failure.Text;
  EXPECT_EQ(result.Image->Width, 8u);
  EXPECT_EQ(result.Image->Height, 6u);
}

// Once the program is quitting the search reads nothing: no orientation. Runs in a child process, since
// the request cannot be taken back.
TEST(PhotoOrientationDeathTest, AQuitRequestEndsTheSearch) {
  const Bytes file = WithMarkersFirst(RedOverBlue8x6(), ExifOrientationSegment(6, true));
  EXPECT_EXIT(
      {
        platform::RequestQuit();
        CountingSource source(file);
        const int orientation = ReadExifOrientation(source);
        std::fprintf(stderr, "orientation %d after %zu reads\n", orientation, source.reads);
        _exit(orientation == 1 && source.reads == 0 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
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
