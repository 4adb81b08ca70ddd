/*
 * These tests generate the default images, read them back and measure them, so that properties the
 * show depends on are checked without stored reference pictures. The DefaultImages fixture writes
 * one tree for its whole suite and its tests only read from it; BMP fields are taken from raw
 * bytes, JPEGs go through ReadJpegSamples. The thresholds leave room for JPEG loss, except where
 * exact values are required. The remaining tests call the generators, the JPEG writer and the
 * pixel font directly, including their failure results.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "MediaImagesDecode.h"
#include "TempDir.h"
#include "tools/media/MediaImages.h"
#include "tools/media/PixelFont.h"

namespace fs = std::filesystem;

namespace {

// Assembles a little-endian value byte by byte, independent of the machine's own byte order. The
// bytes 36 00 03 00 (hex) give 196662, the tunnel file's size. There is no range check, so callers
// must know the buffer is long enough.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; }

// Expects R, G, B order. The weights add up to 1, so the result stays on the 0 to 255 scale that
// the thresholds below use.
float Luma(const uint8_t* px) { return 0.299f * px[0] + 0.587f * px[1] + 0.114f * px[2]; }

// While a region is being filled, red and green hold sums; they become means once its area is
// final.
struct Blob {
  int area = 0;
  double red = 0, green = 0;  // mean channel values
};

// Connected (4-neighbour) regions darker than the threshold, ignoring specks of fewer than minArea pixels.
std::vector<Blob> DarkBlobs(const DecodedImage& image, float threshold, int minArea) {
  // -1 means not yet claimed by a region. Light pixels keep -1 and are simply tested again when
  // met, while dark ones get a region number that serves only as a visited mark.
  std::vector<int> label(size_t(image.width) * size_t(image.height), -1);
  std::vector<Blob> blobs;
  for (int start = 0; start < int(label.size()); ++start) {
    if (label[size_t(start)] != -1) continue;
    if (Luma(image.At(start % image.width, start / image.width)) >= threshold) continue;
    Blob blob;
    // An explicit stack takes the place of recursion, whose depth could reach the number of pixels
    // in a large region.
    std::vector<int> stack{start};
    label[size_t(start)] = int(blobs.size());
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      const int x = at % image.width, y = at / image.width;
      ++blob.area;
      blob.red += image.At(x, y)[0];
      blob.green += image.At(x, y)[1];
      const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
      for (const auto& n : next) {
        // The bounds must be tested before the index is formed: x = -1 would otherwise become the
        // last pixel of the row above and join regions across the picture's edges.
        if (n[0] < 0 || n[0] >= image.width || n[1] < 0 || n[1] >= image.height) continue;
        const int i = n[1] * image.width + n[0];
        if (label[size_t(i)] != -1 || Luma(image.At(n[0], n[1])) >= threshold) continue;
        // Marked when pushed, not when popped, so a pixel reached from several neighbours is
        // stacked and counted once.
        label[size_t(i)] = int(blobs.size());
        stack.push_back(i);
      }
    }
    // The area is at least 1 here, because the starting pixel has been counted.
    blob.red /= blob.area;
    blob.green /= blob.area;
    blobs.push_back(blob);
  }
  // Small regions are dropped only after the scan. Removing them earlier would make later regions
  // reuse their numbers.
  std::erase_if(blobs, [&](const Blob& b) { return b.area < minArea; });
  return blobs;
}

// The photo search order the show uses: a folder's own files by name in byte order, then each
// subfolder, by name, depth first.
void SearchOrder(const fs::path& folder, std::vector<fs::path>& out) {
  std::vector<fs::path> files, folders;
  for (const auto& entry : fs::directory_iterator(folder)) {
    (entry.is_directory() ? folders : files).push_back(entry.path());
  }
  // Directory iteration has no defined order, so both lists are sorted before use.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());
  for (const auto& f : files) {
    // The comparison is exact, so a name ending in ".JPG" is left out.
    if (f.extension() == ".jpg") out.push_back(f);
  }
  for (const auto& d : folders) SearchOrder(d, out);
}

// Paths relative to the root are the keys, so trees written under different roots can be compared
// entry by entry.
std::map<std::string, std::vector<uint8_t>> AllFiles(const fs::path& root) {
  std::map<std::string, std::vector<uint8_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file()) files[fs::relative(entry.path(), root).string()] = ReadBytes(entry.path());
  }
  return files;
}

// Generating and writing the tree once per suite keeps the tests quick. They share it, so a test
// that needs to change files must make a tree of its own, as SecondRunWritesTheSameBytes does.
class DefaultImages : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    WriteDefaultImages(dir_->Path() / "media");
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  static fs::path Media() { return dir_->Path() / "media"; }
  static TempDir* dir_;
};
TempDir* DefaultImages::dir_ = nullptr;

TEST_F(DefaultImages, TunnelIsA24BitBottomUpBmpWhosePatternRunsAroundTheTunnelWithoutSeams) {
  const auto b = ReadBytes(Media() / "texturas" / "tunnel2.bmp");
  // A row is 256 * 3 = 768 bytes, already a multiple of four, so the BMP format's row padding adds
  // nothing and the data size is exactly width * height * 3.
  constexpr uint32_t kData = 256 * 256 * 3;
  // Has to stop the test on failure: the header and pixel reads below index the buffer unchecked.
  ASSERT_EQ(b.size(), 54 + kData);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(U32(b, 2), 54 + kData);  // bfSize
  EXPECT_EQ(U32(b, 10), 54u);        // bfOffBits
  EXPECT_EQ(U32(b, 14), 40u);        // biSize
  EXPECT_EQ(int32_t(U32(b, 18)), 256);
  EXPECT_EQ(int32_t(U32(b, 22)), 256);  // positive height: bottom-up
  EXPECT_EQ(U16(b, 26), 1u);
  EXPECT_EQ(U16(b, 28), 24u);
  EXPECT_EQ(U32(b, 30), 0u);  // uncompressed
  EXPECT_EQ(U32(b, 34), kData);
  EXPECT_EQ(U32(b, 46), 0u);  // no colour table

  // Red at (x, y) counted from the bottom row as stored (B, G, R order).
  const auto red = [&](int x, int y) { return float(b[54 + (size_t(y) * 256 + size_t(x)) * 3 + 2]); };
  // Around the tunnel (along a row) the red channel, which the tunnel's tint keeps, swings widely.
  float lo = 255, hi = 0;
  // A single row is enough to show the contrast around the tunnel; row 100 is away from the edges
  // that the wrap test covers.
  for (int x = 0; x < 256; ++x) {
    lo = std::min(lo, red(x, 100));
    hi = std::max(hi, red(x, 100));
  }
  EXPECT_GT(hi - lo, 150.0f);
  // Wrapping from the last column to the first, and the last row to the first, is no bigger a step
  // than between neighbours inside.
  double inside = 0, wrapX = 0, wrapY = 0;
  // inside adds a column step and a row step for each i, while wrapX and wrapY hold one step each.
  // Each seam may therefore be as large as the two inner steps together.
  for (int i = 0; i < 256; ++i) {
    inside += std::fabs(red(127, i) - red(128, i)) + std::fabs(red(i, 127) - red(i, 128));
    wrapX += std::fabs(red(255, i) - red(0, i));
    wrapY += std::fabs(red(i, 255) - red(i, 0));
  }
  EXPECT_LE(wrapX, inside);
  EXPECT_LE(wrapY, inside);
}

TEST_F(DefaultImages, TexturesAreBaselineColourJpegsOfTheirSizes) {
  const std::vector<std::pair<std::string, int>> textures = {
      {"Dado-1.jpg", 256}, {"Dado-2.jpg", 256}, {"Dado-3.jpg", 256}, {"Dado-4.jpg", 256},
      {"Dado-5.jpg", 256}, {"Dado-6.jpg", 256}, {"flare.jpg", 256},  {"cartel.jpg", 512},
  };
  for (const auto& [name, size] : textures) {
    SCOPED_TRACE(name);
    const DecodedImage image = ReadJpegSamples(Media() / "texturas" / name);
    EXPECT_EQ(image.width, size);
    EXPECT_EQ(image.height, size);
    EXPECT_EQ(image.components, 3);
    // A single scan is what is tested for baseline here.
    EXPECT_FALSE(image.progressive);
  }
}

TEST_F(DefaultImages, DieFaceNShowsNDarkPipsAndFaceOnesPipIsRed) {
  for (int n = 1; n <= 6; ++n) {
    SCOPED_TRACE(n);
    const DecodedImage face = ReadJpegSamples(Media() / "texturas" / ("Dado-" + std::to_string(n) + ".jpg"));
    // Pixels under half brightness count as pip, and regions under 50 pixels are ignored so that
    // compression noise cannot change the count.
    const auto pips = DarkBlobs(face, 128.0f, 50);
    // The number of regions equals n only if the pips neither touch one another nor break apart.
    ASSERT_EQ(int(pips.size()), n);
    for (const Blob& pip : pips) {
      if (n == 1) {
        // A red pip still counts as dark: even pure red (255, 0, 0) has a luma of about 76, below
        // 128. The ratio to green tells it from a black or grey one.
        EXPECT_GT(pip.red, 2.5 * pip.green);
      } else {
        EXPECT_LT(pip.red, 100.0);
      }
    }
    // The face itself is light from edge to edge: under additive blending it must show.
    EXPECT_GT(Luma(face.At(2, 2)), 150.0f);
    // The middle of the top edge is tested as well as the corner, so a dark border would be
    // noticed.
    EXPECT_GT(Luma(face.At(128, 3)), 150.0f);
  }
}

TEST_F(DefaultImages, FlareIsABrightGlowWhoseCornersAreExactlyBlack) {
  const DecodedImage flare = ReadJpegSamples(Media() / "texturas" / "flare.jpg");
  EXPECT_GT(Luma(flare.At(128, 128)), 245.0f);
  EXPECT_GT(Luma(flare.At(128 + 40, 128)), 40.0f);  // the halo reaches out
  int lit = 0;
  for (int y = 0; y < flare.height; ++y) {
    for (int x = 0; x < flare.width; ++x) {
      // Adding 0.5 measures from pixel centres, which places the middle of a 256-pixel image at
      // exactly 128.
      const float dx = float(x) + 0.5f - 128.0f, dy = float(y) + 0.5f - 128.0f;
      // A radius of 140 passes the edges, which are 128 away, but not the corners, about 180 away.
      // Only pixels in the four corner areas go on to the test.
      if (std::sqrt(dx * dx + dy * dy) < 140.0f) continue;
      const uint8_t* px = flare.At(x, y);
      // The OR is non-zero when at least one channel is, so even a value of 1 in a single channel
      // counts. There is no tolerance for JPEG error here.
      lit += (px[0] | px[1] | px[2]) != 0;
    }
  }
  EXPECT_EQ(lit, 0) << "pixels in the corners that are not black";
}

TEST_F(DefaultImages, PosterIsAColouredCardWithLightText) {
  const DecodedImage poster = ReadJpegSamples(Media() / "texturas" / "cartel.jpg");
  // Mostly red ground; the text lines are cream.
  int red = 0, light = 0;
  for (int y = 0; y < poster.height; ++y) {
    for (int x = 0; x < poster.width; ++x) {
      const uint8_t* px = poster.At(x, y);
      // The floor of 60 keeps out near-black pixels, where a ratio means little: (3, 1, 0) would
      // pass the first condition.
      red += px[0] > 2 * px[1] && px[0] > 60;
      // Light pixels are counted only in the band of rows 41 to 199, so brightness elsewhere on
      // the card cannot stand in for the text.
      if (y > 40 && y < 200) light += Luma(px) > 200.0f;
    }
  }
  EXPECT_GT(red, poster.width * poster.height / 3);
  EXPECT_GT(light, 5000);
}

TEST_F(DefaultImages, PhotosOfMixedShapesInATreeWhoseSearchOrderFollowsTheirNumbers) {
  std::vector<fs::path> photos;
  SearchOrder(Media() / "fotos", photos);
  // Ten is one more than the nine the show takes, so at least one photo is left over to be
  // reported as not shown.
  ASSERT_GE(photos.size(), 10u);
  int inSubfolder = 0, portrait = 0, landscape = 0, square = 0;
  std::set<std::pair<int, int>> sizes;
  std::set<int> ratios;  // width / height in thousandths
  for (size_t i = 0; i < photos.size(); ++i) {
    SCOPED_TRACE(photos[i].string());
    // Numbered 01, 02, ... in search order, so the nine the show takes are predictable.
    EXPECT_EQ(std::stoi(photos[i].filename().string().substr(0, 2)), int(i) + 1);
    inSubfolder += photos[i].parent_path() != Media() / "fotos";
    const DecodedImage photo = ReadJpegSamples(photos[i]);
    ASSERT_EQ(photo.components, 3);
    sizes.insert({photo.width, photo.height});
    // Integer thousandths make equal shapes compare equal: 800x600 and 640x480 both give 1333,
    // while 900x400 gives 2250.
    ratios.insert(photo.width * 1000 / photo.height);
    portrait += photo.height > photo.width;
    landscape += photo.width > photo.height;
    square += photo.width == photo.height;
    // Picture-like: a spread of brightness, and fine grain between neighbours.
    double sum = 0, sumSquares = 0;
    int differing = 0, pairs = 0;
    // Sampling every third row and column keeps this quick. The inner bound x + 1 < width keeps
    // the right-hand neighbour inside the row.
    for (int y = 0; y < photo.height; y += 3) {
      for (int x = 0; x + 1 < photo.width; x += 3) {
        const float l = Luma(photo.At(x, y));
        sum += l;
        sumSquares += double(l) * l;
        differing += photo.At(x, y)[1] != photo.At(x + 1, y)[1];
        ++pairs;
      }
    }
    const double mean = sum / pairs;
    // Standard deviation from the running sums: the mean of the squares less the square of the
    // mean. A flat picture would give about 0.
    EXPECT_GT(std::sqrt(sumSquares / pairs - mean * mean), 15.0);
    // More than half of the sampled pairs must differ in green, which smooth gradients alone would
    // hardly reach.
    EXPECT_GT(differing, pairs / 2);
  }
  EXPECT_GE(inSubfolder, 2);
  // Together with the line above, this asks for at least two photos in subfolders and two directly
  // in fotos, so the search order is exercised across both.
  EXPECT_LE(inSubfolder, int(photos.size()) - 2);
  EXPECT_GE(portrait, 1);
  EXPECT_GE(landscape, 3);
  EXPECT_GE(square, 1);
  // The set equals the list in size only if no two photos share their dimensions.
  EXPECT_EQ(sizes.size(), photos.size());
  EXPECT_GE(ratios.size(), 5u);
}

TEST_F(DefaultImages, SecondRunWritesTheSameBytes) {
  TempDir again;
  WriteDefaultImages(again.Path());
  const auto first = AllFiles(Media());
  const auto second = AllFiles(again.Path());
  // Equal counts, plus every first name being present in the second tree, mean that both hold the
  // same files.
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) {
    SCOPED_TRACE(name);
    // Stops before at(), which would throw for a missing name.
    ASSERT_EQ(second.count(name), 1u);
    EXPECT_TRUE(second.at(name) == bytes);
  }
}

TEST(WriteDefaultImagesErrors, AFileThatCannotBeWrittenIsNamedInTheException) {
  TempDir dir;
  // A directory in the file's place makes opening it for writing fail whatever rights the user
  // running the tests has, which a read-only file would not ensure.
  fs::create_directories(dir.Path() / "texturas" / "flare.jpg");  // a folder where the file goes
  try {
    WriteDefaultImages(dir.Path());
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("flare.jpg"), std::string::npos) << e.what();
  }
}

TEST(PhotoLike, SizeSeedAndLight) {
  // The sizes include a single pixel and very narrow shapes, where scaling by width or height is
  // most likely to divide by zero or run past the buffer.
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {3, 2}, {7, 300}, {301, 5}, {64, 48}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    EXPECT_EQ(MakePhotoLikeRgb(w, h, 7).size(), size_t(w) * size_t(h) * 3);
  }
  const auto a = MakePhotoLikeRgb(160, 120, 12);
  // The same size and seed must give identical pixels; the reproducible image files depend on it.
  EXPECT_EQ(a, MakePhotoLikeRgb(160, 120, 12));
  EXPECT_NE(a, MakePhotoLikeRgb(160, 120, 13));
  EXPECT_NE(a, MakePhotoLikeRgb(160, 120, 17));  // the same light, another layout

  const auto meanLuma = [](const std::vector<uint8_t>& rgb) {
    double sum = 0;
    for (size_t i = 0; i < rgb.size(); i += 3) sum += Luma(&rgb[i]);
    return sum / double(rgb.size() / 3);
  };
  // Both pictures have the same size, so only the seed accounts for the difference in brightness.
  EXPECT_LT(meanLuma(MakePhotoLikeRgb(160, 120, 4)), 0.5 * meanLuma(MakePhotoLikeRgb(160, 120, 0)));  // night
}

TEST(JpegWriter, RoundTripsAPictureAndReportsAnUnwritableFile) {
  TempDir dir;
  constexpr int w = 37, h = 21;  // not multiples of the 16-pixel blocks
  std::vector<uint8_t> rgb(size_t(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* px = &rgb[(size_t(y) * w + size_t(x)) * 3];
      // The largest values are 36 * 6 = 216 and 20 * 10 = 200, so neither gradient wraps around in
      // a byte, which would add sharp edges that JPEG reproduces badly.
      px[0] = uint8_t(x * 6);
      px[1] = uint8_t(y * 10);
      px[2] = uint8_t(128);
    }
  }
  const auto path = dir.Path() / "gradient.jpg";
  ASSERT_TRUE(WriteJpeg(path, w, h, rgb.data(), 95));
  const DecodedImage back = ReadJpegSamples(path);
  ASSERT_EQ(back.width, w);
  ASSERT_EQ(back.height, h);
  ASSERT_EQ(back.components, 3);
  int worst = 0;
  // Takes the largest error of a single sample rather than an average, so one damaged block at the
  // right or bottom edge cannot hide. The size checks above guarantee that both buffers are
  // equally long.
  for (size_t i = 0; i < rgb.size(); ++i) worst = std::max(worst, std::abs(int(rgb[i]) - int(back.pixels[i])));
  EXPECT_LE(worst, 12);

  // WriteJpeg reports failure through its result and does not throw; WriteDefaultImages is the one
  // that raises an exception naming the file.
  EXPECT_FALSE(WriteJpeg(dir.Path() / "missing" / "x.jpg", w, h, rgb.data(), 95));
  EXPECT_FALSE(WriteJpeg(dir.Path(), w, h, rgb.data(), 95));  // a folder
}

TEST(PixelFont, EveryGlyphIsDistinctAndUnknownCharactersHaveNone) {
  // One byte per character, in Latin-1 codes: the last three are the inverted exclamation mark, N
  // with tilde and O with acute.
  const std::string characters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 !,.-'\xA1\xD1\xD3";
  std::set<std::vector<uint8_t>> shapes;
  for (char c : characters) {
    // Going through uint8_t shows codes above 127 as positive numbers where char is signed.
    SCOPED_TRACE(int(uint8_t(c)));
    ASSERT_TRUE(media::HasGlyph(c));
    // The cell is one glyph wide, with extra rows on top. Drawing starts below them so that
    // accents fit; without that room an accented letter could look like its plain form.
    media::RgbImage cell(5, 7 + media::kAccentRise);
    media::DrawText(cell, 0, media::kAccentRise, 1, std::string(1, c), media::Rgb{255, 255, 255});
    shapes.insert(cell.pixels);
  }
  // Two characters with the same drawing would collapse into one entry. The space counts as a
  // shape too, the blank cell.
  EXPECT_EQ(shapes.size(), characters.size());
  EXPECT_TRUE(media::HasGlyph('q'));  // drawn as a capital
  EXPECT_FALSE(media::HasGlyph('@'));
  EXPECT_FALSE(media::HasGlyph('\xE9'));
  // Two glyphs of 5 columns and one column between them make 11, times scale 3 is 33. No gap
  // follows the last glyph, and empty text is 0 wide rather than negative.
  EXPECT_EQ(media::TextWidth("AB", 3), 33);
  EXPECT_EQ(media::TextWidth("", 3), 0);
}

}  // namespace
