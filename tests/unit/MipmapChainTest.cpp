// The mipmap chain's sizes and arithmetic on small hand-made pictures. The comparison with GLU's own
// output on real sizes is in tests/gl/MipmapChainGlTest.cpp.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "textures/MipmapChain.h"
#include "textures/MipmapUpload.h"
#include "MipmapTestPictures.h"

using textures::MipmapChain;
using textures::MipmapSize;
using textures::MipmapBaseSize;
using textures::BuildMipmapChain;
using textures::BoxFilterOrder;
using textures::TwoPassBoxFilterExact;
using textures::ResampleBoxFilter;
using textures::UploadMipmapChain;
using textures::MaxTextureSize;
using textures::PixelBuffer;
using textures::PixelStorePool;
using textures::StreamedMipmapChain;

namespace {

PixelBuffer Picture(uint32_t width, uint32_t height, uint16_t format, std::vector<uint8_t> pixels) {
  PixelBuffer image;
  image.Width = width;
  image.Height = height;
  image.Format = format;
  image.Pixels = std::move(pixels);
  return image;
}

// Grey RGB pixels from one value each.
std::vector<uint8_t> Grey(const std::vector<uint8_t>& values) {
  std::vector<uint8_t> rgb;
  for (uint8_t v : values) rgb.insert(rgb.end(), {v, v, v});
  return rgb;
}

}  // namespace

TEST(MipmapBaseSize, RoundsEachSideByItsLeadingBitsThenHalvesBothToFit) {
  struct Row {
    uint32_t W, H, Max, ExpectW, ExpectH;
  };
  const Row rows[] = {
      {1, 1, 16384, 1, 1},          {5, 3, 16384, 4, 4},           {4000, 3000, 16384, 4096, 2048},
      {1024, 768, 16384, 1024, 1024}, {640, 480, 16384, 512, 512},  {1000, 3000, 16384, 1024, 2048},
      {6, 2, 16384, 8, 2},          {3, 1, 16384, 4, 1},           {4000, 3000, 1024, 1024, 512},
      {2, 50000, 16384, 1, 16384},  {5, 3, 2, 2, 2},               {1, 1, 1, 1, 1},
      {40000, 3, 16384, 16384, 2},  {4294967295u, 1, 16384, 16384, 1},
  };
  for (const Row& r : rows) {
    const MipmapSize s = MipmapBaseSize(r.W, r.H, r.Max);
    EXPECT_EQ(s.Width, r.ExpectW) << r.W << "x" << r.H << " max " << r.Max;
    EXPECT_EQ(s.Height, r.ExpectH) << r.W << "x" << r.H << " max " << r.Max;
  }
}

TEST(BuildMipmapChain, LevelsHalveBothSidesDownToOneByOne) {
  const MipmapChain chain = BuildMipmapChain(Picture(6, 1, GL_RGBA, std::vector<uint8_t>(6 * 4, 9)), 16384);
  EXPECT_EQ(chain.Format, GL_RGBA);
  const uint32_t sizes[][2] = {{8, 1}, {4, 1}, {2, 1}, {1, 1}};
  ASSERT_EQ(chain.Levels.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(chain.Levels[i].Width, sizes[i][0]);
    EXPECT_EQ(chain.Levels[i].Height, sizes[i][1]);
    EXPECT_EQ(chain.Levels[i].Pixels.size(), size_t(sizes[i][0]) * sizes[i][1] * 4);
  }
  EXPECT_EQ(BuildMipmapChain(Picture(1, 1, GL_RGB, {1, 2, 3}), 16384).Levels.size(), 1u);
  EXPECT_TRUE(BuildMipmapChain(Picture(0, 5, GL_RGB, {}), 16384).Levels.empty());
}

TEST(BuildMipmapChain, HalvingRoundsBlocksAndTruncatesPairs) {
  // 2 x 2 RGBA, one channel per case: 0+1+1+1 -> 1, 0+0+0+1 -> 0, 255+255+255+254 -> 255, 1+2+2+2 -> 2.
  const MipmapChain square = BuildMipmapChain(
      Picture(2, 2, GL_RGBA, {0, 0, 255, 1, 1, 0, 255, 2, 1, 0, 255, 2, 1, 1, 254, 2}), 16384);
  ASSERT_EQ(square.Levels.size(), 2u);
  EXPECT_EQ(square.Levels[1].Pixels, (std::vector<uint8_t>{1, 0, 255, 2}));
  // One row: the mean of two neighbours is truncated, 0+1 -> 0, 254+255 -> 254.
  const MipmapChain row = BuildMipmapChain(Picture(2, 1, GL_RGB, {0, 254, 7, 1, 255, 7}), 16384);
  ASSERT_EQ(row.Levels.size(), 2u);
  EXPECT_EQ(row.Levels[1].Pixels, (std::vector<uint8_t>{0, 254, 7}));
}

// Every level below the base, for widths where whole blocks of pixels are halved together and where
// single pixels are left at the end of a row, is each pixel's 2 x 2 block rounded (a pair truncated
// once a side is 1), channel by channel, RGB and RGBA.
TEST(BuildMipmapChain, HalvingIsTheBlockMeanOfEveryPixelAtEveryWidth) {
  uint32_t seed = 3;
  for (uint32_t width : {2u, 4u, 8u, 16u, 32u, 64u, 128u})
    for (uint32_t height : {1u, 2u, 8u})
      for (uint16_t format : {uint16_t(GL_RGB), uint16_t(GL_RGBA)}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height) + (format == GL_RGBA ? " RGBA" : " RGB"));
        const PixelBuffer image = MakeMipmapPicture(width, height, format, PictureContent::Noise, seed++);
        const MipmapChain chain = BuildMipmapChain(image, 16384);
        const int c = image.BytesPerPixel();
        for (size_t level = 1; level < chain.Levels.size(); ++level) {
          const textures::MipmapLevel& above = chain.Levels[level - 1];
          const textures::MipmapLevel& below = chain.Levels[level];
          std::vector<uint8_t> expected;
          const auto at = [&](uint32_t x, uint32_t y, int k) { return int(above.Pixels[(size_t(y) * above.Width + x) * c + k]); };
          for (uint32_t y = 0; y < below.Height; ++y)
            for (uint32_t x = 0; x < below.Width; ++x)
              for (int k = 0; k < c; ++k) {
                if (above.Width == 1)
                  expected.push_back(uint8_t((at(0, 2 * y, k) + at(0, 2 * y + 1, k)) / 2));
                else if (above.Height == 1)
                  expected.push_back(uint8_t((at(2 * x, 0, k) + at(2 * x + 1, 0, k)) / 2));
                else
                  expected.push_back(uint8_t((at(2 * x, 2 * y, k) + at(2 * x + 1, 2 * y, k) + at(2 * x, 2 * y + 1, k) +
                                              at(2 * x + 1, 2 * y + 1, k) + 2) / 4));
              }
          EXPECT_EQ(below.Pixels, expected) << "level " << level;
        }
      }
}

TEST(BuildMipmapChain, ResamplesByCoveredAreaAndLeavesGlusEmptyLastRow) {
  // 3 x 2 grey to 4 x 2: each output pixel covers 3/4 of an input pixel's width: 0, (0 + 2 * 90) / 3,
  // (2 * 90 + 180) / 3, 180. With a whole-number ratio on the row axis GLU's filter gives the last
  // output row no weight, so it is black.
  const MipmapChain chain = BuildMipmapChain(Picture(3, 2, GL_RGB, Grey({0, 90, 180, 10, 10, 10})), 16384);
  ASSERT_EQ(chain.Levels.size(), 3u);
  EXPECT_EQ(chain.Levels[0].Width, 4u);
  EXPECT_EQ(chain.Levels[0].Height, 2u);
  EXPECT_EQ(chain.Levels[0].Pixels, Grey({0, 60, 120, 180, 0, 0, 0, 0}));
  // 5 x 3 to 4 x 4 stays inside the picture: a flat picture stays flat.
  const MipmapChain flat = BuildMipmapChain(Picture(5, 3, GL_RGB, std::vector<uint8_t>(5 * 3 * 3, 200)), 16384);
  EXPECT_EQ(flat.Levels[0].Pixels, std::vector<uint8_t>(4 * 4 * 3, 200));
}

TEST(BuildMipmapChain, APictureOfTheBaseSizeBecomesTheBaseLevel) {
  std::vector<uint8_t> pixels(4 * 2 * 3);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 11);
  PixelBuffer image = Picture(4, 2, GL_RGB, pixels);

  const MipmapChain copied = BuildMipmapChain(image, 16384);
  EXPECT_EQ(copied.Levels[0].Pixels, pixels);
  EXPECT_EQ(image.Pixels, pixels);  // the const overload leaves the picture alone

  const uint8_t* storage = image.Pixels.data();
  const MipmapChain moved = BuildMipmapChain(std::move(image), 16384);
  EXPECT_EQ(moved.Levels[0].Pixels.data(), storage);  // taken over, not copied
  EXPECT_EQ(moved.Levels[0].Pixels, pixels);
  EXPECT_TRUE(image.Pixels.empty());
  ASSERT_EQ(moved.Levels.size(), 3u);
  EXPECT_EQ(moved.Levels[1].Pixels, copied.Levels[1].Pixels);
}

TEST(BuildMipmapChain, AMovedPictureThatNeedsResamplingIsReleased) {
  PixelBuffer image = Picture(5, 3, GL_RGB, std::vector<uint8_t>(5 * 3 * 3, 40));
  const MipmapChain chain = BuildMipmapChain(std::move(image), 16384);
  EXPECT_EQ(chain.Levels[0].Pixels, std::vector<uint8_t>(4 * 4 * 3, 40));
  EXPECT_TRUE(image.Pixels.empty());
  EXPECT_EQ(image.Pixels.capacity(), 0u);
}

TEST(UploadMipmapChain, WithoutAContextNothingIsBuilt) {
  const MipmapChain chain = BuildMipmapChain(Picture(1, 1, GL_RGB, {1, 2, 3}), 16384);
  EXPECT_EQ(UploadMipmapChain(chain), 0u);
  EXPECT_EQ(MaxTextureSize(), 0u);
}

// The exactness table: for each picture size, whether the base level may be summed in two passes, and
// where it is, that the two passes give GLU's term-by-term bytes, photo-like and noise, RGB and RGBA.
TEST(BoxFilterOrder, TwoPassesWhereverTheSumsAreExactAndTheSameBytesThere) {
  struct Row {
    uint32_t Width, Height;
    bool TwoPasses;
    uint32_t MaxTextureSize = 16384;
  };
  const Row rows[] = {
      // Camera sizes: few fraction digits, rows spans of at most three rows.
      {4000, 3000, true}, {3000, 4000, true}, {4032, 3024, true}, {6000, 4000, true}, {5472, 3648, true},
      {1000, 3000, true}, {640, 480, true},   {1024, 768, true},  {33, 17, true},    {5, 3, true},
      // A whole-number ratio on the row axis (GLU's empty last row), single rows, and a picture past the
      // largest texture.
      {3, 4, true}, {7, 1, true}, {64, 3, true}, {300, 1000, true}, {40000, 3, true},
      // A row ratio of exactly 2 with a column ratio that is not (spans over three rows, a middle row).
      {6, 8, true, 4}, {1200, 1024, true, 512},
      // Spans over four rows or more (only for pictures past the largest texture), where GLU's columns
      // drift, and ratios with too many fraction digits.
      {2, 50000, false}, {3, 40000, false}, {4095, 4095, false}, {4097, 3001, false}};
  uint32_t seed = 11;
  for (const Row& r : rows) {
    const MipmapSize base = MipmapBaseSize(r.Width, r.Height, r.MaxTextureSize);
    SCOPED_TRACE(std::to_string(r.Width) + "x" + std::to_string(r.Height));
    ASSERT_EQ(TwoPassBoxFilterExact({r.Width, r.Height}, base), r.TwoPasses);
    if (!r.TwoPasses) continue;
    const bool large = uint64_t(r.Width) * r.Height > 4000000;
    for (uint16_t format : {uint16_t(GL_RGB), uint16_t(GL_RGBA)})
      for (PictureContent content : {PictureContent::Photo, PictureContent::Noise}) {
        if (large && (format == GL_RGB || content == PictureContent::Photo)) continue;
        const PixelBuffer image = MakeMipmapPicture(r.Width, r.Height, format, content, seed++);
        EXPECT_EQ(ResampleBoxFilter(image, base, BoxFilterOrder::TwoPasses),
                  ResampleBoxFilter(image, base, BoxFilterOrder::GluTerms))
            << (format == GL_RGBA ? "RGBA " : "RGB ") << (content == PictureContent::Photo ? "photo" : "noise");
      }
  }
}

// Rows handed over top first, in strips of any height, give the chain built from the whole picture, byte
// for byte, on every level: camera sizes, the edges of the row axis (a whole-number ratio with GLU's empty
// last row, a single row, more rows than columns), a base halved to fit a smaller texture limit, RGB and RGBA.
TEST(StreamedMipmapChain, RowsInStripsGiveTheChainOfTheWholePicture) {
  struct Case {
    uint32_t Width, Height, MaxTextureSize;
  };
  const Case cases[] = {{4000, 3000, 16384}, {3000, 4000, 16384}, {640, 480, 16384}, {640, 480, 256},
                        {33, 17, 16384},     {5, 3, 16384},       {3, 4, 16384},     {7, 1, 16384},
                        {64, 3, 16384},      {300, 1000, 16384}, {6, 8, 4},         {1200, 1024, 512}};
  uint32_t seed = 5;
  for (const Case& c : cases) {
    for (uint16_t format : {uint16_t(GL_RGB), uint16_t(GL_RGBA)}) {
      const bool large = uint64_t(c.Width) * c.Height > 4000000;
      if (large && format == GL_RGB) continue;
      const PixelBuffer image = MakeMipmapPicture(c.Width, c.Height, format, PictureContent::Noise, seed++);
      const MipmapChain whole = BuildMipmapChain(image, c.MaxTextureSize);
      ASSERT_TRUE(StreamedMipmapChain::Streams(c.Width, c.Height, c.MaxTextureSize));
      for (uint32_t strip : {1u, 2u, 16u, 7u}) {
        SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + (format == GL_RGBA ? " RGBA" : " RGB") +
                     ", strips of " + std::to_string(strip));
        const size_t rowBytes = size_t(c.Width) * image.BytesPerPixel();
        StreamedMipmapChain streamed(c.Width, c.Height, format, c.MaxTextureSize);
        std::vector<uint8_t> rows;
        for (uint32_t top = 0; top < c.Height; top += strip) {
          const uint32_t count = std::min(strip, c.Height - top);
          rows.clear();
          for (uint32_t i = 0; i < count; ++i) {  // the buffer holds the bottom row first
            const uint8_t* row = image.Pixels.data() + size_t(c.Height - 1 - (top + i)) * rowBytes;
            rows.insert(rows.end(), row, row + rowBytes);
          }
          streamed.AddRows(count, rows.data());
        }
        const MipmapChain chain = streamed.Finish();
        EXPECT_EQ(chain.Format, whole.Format);
        ASSERT_EQ(chain.Levels.size(), whole.Levels.size());
        for (size_t level = 0; level < chain.Levels.size(); ++level) {
          EXPECT_EQ(chain.Levels[level].Width, whole.Levels[level].Width);
          EXPECT_EQ(chain.Levels[level].Height, whole.Levels[level].Height);
          EXPECT_TRUE(chain.Levels[level].Pixels == whole.Levels[level].Pixels) << "level " << level;
        }
      }
    }
  }
}

// Only a base level resampled in two passes is made from rows as they come: not a picture of the base
// size, not one twice the base (halved), not one whose sums need GLU's own order.
TEST(StreamedMipmapChain, StreamsOnlyWhereTheBaseIsResampledInTwoPasses) {
  EXPECT_TRUE(StreamedMipmapChain::Streams(4000, 3000, 16384));
  EXPECT_TRUE(StreamedMipmapChain::Streams(640, 480, 256));
  EXPECT_FALSE(StreamedMipmapChain::Streams(4000, 3000, 1024));  // row spans of six rows
  EXPECT_FALSE(StreamedMipmapChain::Streams(4096, 2048, 16384));
  EXPECT_FALSE(StreamedMipmapChain::Streams(8192, 4096, 4096));
  EXPECT_FALSE(StreamedMipmapChain::Streams(4095, 4095, 16384));
  EXPECT_FALSE(StreamedMipmapChain::Streams(0, 3, 16384));
}

// Storage given back is what a later take of a size it fits gets, without a copy; it is kept only while
// the pool has room, and a buffer more than twice the size asked for is left for a larger take.
TEST(PixelStorePool, StorageGivenBackIsTakenAgainWithinItsRoom) {
  PixelStorePool pool(1000);
  std::vector<uint8_t> first = pool.Take(400);
  EXPECT_EQ(first.size(), 400u);
  const uint8_t* storage = first.data();
  pool.Give(std::move(first));
  EXPECT_EQ(pool.HeldBytes(), 400u);
  const std::vector<uint8_t> small = pool.Take(100);  // would waste more than half of it
  EXPECT_NE(small.data(), storage);
  EXPECT_EQ(pool.HeldBytes(), 400u);
  std::vector<uint8_t> again = pool.Take(300);
  EXPECT_EQ(again.data(), storage);
  EXPECT_EQ(again.size(), 300u);
  EXPECT_EQ(pool.HeldBytes(), 0u);

  // The smallest that fits is taken; what would overfill the pool is freed.
  pool.Give(std::move(again));
  pool.Give(std::vector<uint8_t>(500));
  pool.Give(std::vector<uint8_t>(200));  // 400 + 500 + 200 > 1000
  EXPECT_EQ(pool.HeldBytes(), 900u);
  EXPECT_EQ(pool.Take(450).capacity(), 500u);
  EXPECT_EQ(pool.HeldBytes(), 400u);
  pool.Give(std::vector<uint8_t>());
  EXPECT_EQ(pool.HeldBytes(), 400u);
  PixelStorePool none(0);
  none.Give(std::vector<uint8_t>(10));
  EXPECT_EQ(none.HeldBytes(), 0u);

  // Closed, it frees what it holds and keeps nothing more.
  pool.Close();
  EXPECT_EQ(pool.HeldBytes(), 0u);
  pool.Give(std::vector<uint8_t>(10));
  EXPECT_EQ(pool.HeldBytes(), 0u);
}
