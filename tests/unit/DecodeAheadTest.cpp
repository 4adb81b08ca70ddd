#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ExifSegment.h"
#include "TempDir.h"
#include "TextureFixtures.h"
#include "textures/DecodeAhead.h"
#include "textures/ExifOrientation.h"
#include "textures/PictureTransforms.h"
#include "tools/media/JpegWriter.h"
#include "tools/media/PhotoLike.h"

using textures::DecodedFile;
using textures::DecodeAhead;
using textures::DecodeTextureFile;
using textures::DeclaredDecodeCost;
using textures::PixelBuffer;

// Files of every kind, good and bad, come back in list order with the result a one-by-one decode gives;
// an exception comes out of Take for its own file only.
TEST(DecodeAhead, ResultsInListOrderWithEachFilesOwnOutcome) {
  TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 12; ++i) {
    const int side = 8 + i;
    files.push_back(dir.Write("p" + std::to_string(i) + ".jpg", EncodeJpeg(side, side / 2, Noise(side, side / 2).data(), 100)));
  }
  files.insert(files.begin() + 3, dir.Write("text.jpg", "not a picture"));
  files.insert(files.begin() + 5, dir.File("missing.bmp"));
  files.insert(files.begin() + 7, dir.File("ignored.jpeg"));
  Bytes broken = EncodeJpeg(64, 64, Noise(64, 64).data(), 100);
  broken[FindMarker(broken, 0xDA) + 4] = 0x33;  // the scan names Huffman tables never defined
  files.push_back(dir.Write("broken.jpg", broken));

  int exceptions = 0, refusals = 0;
  for (unsigned workers : {1u, 2u, 4u}) {
    DecodeAhead ahead(files, workers, 2);
    for (size_t i = 0; i < files.size(); ++i) {
      SCOPED_TRACE(files[i]);
      std::string expectedError, gotError;
      DecodedFile expected, got;
      try { expected = DecodeTextureFile(files[i]); } catch (const std::exception& e) { expectedError = e.what(); }
      try { got = ahead.Take(i); } catch (const std::exception& e) { gotError = e.what(); }
      EXPECT_EQ(gotError, expectedError);
      exceptions += !gotError.empty();
      refusals += got.Kind != nullptr && gotError.empty() && !got.Result.Ok();
      EXPECT_EQ(got.Kind, expected.Kind);
      ASSERT_EQ(got.Result.Ok(), expected.Result.Ok());
      if (got.Result.Ok()) {
        EXPECT_EQ(got.Result.Image->Width, expected.Result.Image->Width);
        EXPECT_EQ(got.Result.Image->Pixels, expected.Result.Image->Pixels);
      } else {
        EXPECT_EQ(got.Result.Failure.Text, expected.Result.Failure.Text);
      }
    }
  }
  EXPECT_EQ(exceptions, 3);  // the damaged JPEG, once per run
  EXPECT_EQ(refusals, 6);    // the text file and the missing BMP
}

TEST(DecodeAhead, StoppingEarlyJoinsTheWorkers) {
  TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 20; ++i) files.push_back(dir.Write(std::to_string(i) + ".jpg", EncodeJpeg(64, 64, Noise(64, 64).data(), 100)));
  DecodeAhead ahead(files, 4, 2);
  EXPECT_TRUE(ahead.Take(0).Result.Ok());
}  // the destructor must return although 19 files were never taken

TEST(DecodeAhead, BuildsTheMipmapChainAheadWhenGivenTheTextureSizeLimit) {
  TempDir dir;
  const std::string photo = dir.Write("p.jpg", EncodeJpeg(40, 30, Noise(40, 30).data(), 100));
  const std::string text = dir.Write("t.jpg", "not a picture");
  DecodeAhead ahead({photo, text}, 2, 0, 16);
  const DecodedFile first = ahead.Take(0);
  ASSERT_TRUE(first.Chain.has_value());
  EXPECT_FALSE(first.Result.Image.has_value());  // the picture became the chain's base level
  ASSERT_FALSE(first.Chain->Levels.empty());
  EXPECT_EQ(first.Chain->Levels[0].Width, 16u);  // 40x30 rounds to 32x32, halved to fit 16
  EXPECT_EQ(first.Chain->Levels[0].Height, 16u);
  EXPECT_EQ(first.Chain->Levels.back().Width, 1u);
  const DecodedFile second = ahead.Take(1);
  EXPECT_FALSE(second.Chain.has_value());
  EXPECT_FALSE(second.Result.Ok());
  // Every file decoded, the storage pool keeps nothing of what the uploads give back.
  ahead.Storage().Give(std::vector<uint8_t>(64));
  EXPECT_EQ(ahead.Storage().HeldBytes(), 0u);
}

// Before anything is taken, a single worker with no window goes on past decoded files that wait as long as
// they are small and cost at most kSmallWaitingBytes together; the first file past that bound waits, and
// nothing after it starts until it is taken.
TEST(DecodeAhead, SmallFilesWaitingDoNotHoldTheWorkersBack) {
  TempDir dir;
  const auto flat = [&](const std::string& name, int side) {
    const std::vector<uint8_t> rgb(size_t(side) * side * 3, 90);
    return dir.Write(name, EncodeJpeg(side, side, rgb.data(), 90));
  };
  std::vector<std::string> smallThenLarge;
  for (int i = 0; i < 5; ++i) smallThenLarge.push_back(flat("small" + std::to_string(i) + ".jpg", 64));
  for (int i = 0; i < 2; ++i) smallThenLarge.push_back(flat("large" + std::to_string(i) + ".jpg", 1300));
  ASSERT_GT(DeclaredDecodeCost(smallThenLarge[5]), DecodeAhead::kSmallWaitingBytes);
  std::vector<std::string> beyondTheBound;  // two fit in the bound, the third does not
  for (int i = 0; i < 5; ++i) beyondTheBound.push_back(flat("medium" + std::to_string(i) + ".jpg", 700));
  ASSERT_GT(DeclaredDecodeCost(beyondTheBound[0]) * 3, DecodeAhead::kSmallWaitingBytes);
  ASSERT_LE(DeclaredDecodeCost(beyondTheBound[0]) * 2, DecodeAhead::kSmallWaitingBytes);
  struct Case {
    const char* Name;
    std::vector<std::string> Files;
    size_t DecodedBeforeTaking;
  };
  for (const Case& c : {Case{"small then large", smallThenLarge, 6}, Case{"beyond the bound", beyondTheBound, 3}}) {
    SCOPED_TRACE(c.Name);
    std::mutex mutex;
    std::condition_variable changed;
    size_t decoded = 0;
    const textures::PictureStep count = [&](size_t, PixelBuffer&) {
      std::lock_guard<std::mutex> lock(mutex);
      ++decoded;
      changed.notify_all();
    };
    DecodeAhead ahead(c.Files, 1, 0, 0, textures::MachineDecodeLimits(), count);
    {
      std::unique_lock<std::mutex> lock(mutex);
      ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] { return decoded >= c.DecodedBeforeTaking; }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // time enough to start one more, wrongly
    {
      std::lock_guard<std::mutex> lock(mutex);
      EXPECT_EQ(decoded, c.DecodedBeforeTaking);
    }
    for (size_t i = 0; i < c.Files.size(); ++i) EXPECT_TRUE(ahead.Take(i).Result.Ok()) << i;
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(decoded, c.Files.size());
  }
}

// A JPEG file's chain, built from its rows as they are decoded where it can be and from the whole picture
// otherwise, is the chain of the upright decode after the change, level by level and byte for byte:
// photo-like and noise pictures of the sizes the rows stream for, CMYK, YCCK and grey files, a file that
// ends early, and the ones that take the whole picture (the base size itself, twice it, a limit that
// leaves row spans too tall for two passes, a turned photo, a cropped one). Each case is decoded twice through one pool that every chain's levels go back to, so
// storage is taken again with the bytes of the chains before it.
TEST(DecodeTextureFile, AJpegsChainIsThatOfItsUprightPicture) {
  TempDir dir;
  const auto photo = [](int width, int height, uint32_t seed, int quality = 90) {
    return EncodeJpeg(width, height, MakePhotoLikeRgb(width, height, seed).data(), quality);
  };
  const auto inks = [](int width, int height) {
    Bytes cmyk(size_t(width) * height * 4);
    for (size_t i = 0; i < cmyk.size(); ++i) cmyk[i] = uint8_t((i * 37 + i / 97) % 256);
    return cmyk;
  };
  Bytes endsEarly = photo(640, 480, 3);
  endsEarly.resize(endsEarly.size() * 3 / 5);
  const Bytes plain = photo(640, 480, 4);
  const Bytes turned = WithMarkersFirst(plain, ExifOrientationSegment(6, true));
  const auto crop = [](PixelBuffer& picture) { picture = textures::CropToAspect(picture, 4, 3); };
  struct Case {
    const char* Name;
    Bytes File;
    uint32_t MaxTextureSize;
    bool Crop;
  };
  const Case cases[] = {
      {"camera.jpg", photo(4000, 3000, 1, 80), 16384, false},
      {"tall.jpg", photo(480, 640, 2), 16384, false},
      {"noise.jpg", EncodeJpeg(333, 177, Noise(333, 177).data(), 100), 16384, false},
      {"small-limit.jpg", photo(640, 480, 5), 256, false},
      {"smaller-limit.jpg", photo(1000, 750, 9), 64, false},
      {"cmyk.jpg", EncodeJpeg(96, 72, inks(96, 72).data(), 95, JpegLayout::CmykAsCmyk), 16384, false},
      {"ycck.jpg", EncodeJpeg(96, 72, inks(96, 72).data(), 95, JpegLayout::CmykAsYcck), 16384, false},
      {"grey.jpg", EncodeJpeg(200, 150, GreyNoise(200, 150).data(), 90, JpegLayout::GreyAsGrey), 16384, false},
      {"ends-early.jpg", endsEarly, 16384, false},
      {"base-size.jpg", photo(512, 256, 6), 16384, false},
      {"twice-base.jpg", photo(1024, 512, 7), 16384, false},
      {"turned.jpg", turned, 16384, false},
      {"cropped.jpg", photo(1000, 600, 8), 16384, true},
  };
  textures::PixelStorePool pool(256u << 20);
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      const std::string path = dir.Write(c.Name, c.File);
      textures::DecodeResult whole = textures::DecodeUprightJpegFile(path);
      ASSERT_TRUE(whole.Ok());
      if (c.Crop) crop(*whole.Image);
      const textures::MipmapChain expected = textures::BuildMipmapChain(*whole.Image, c.MaxTextureSize);
      DecodedFile decoded = DecodeTextureFile(path, c.MaxTextureSize, textures::MachineDecodeLimits(),
                                              c.Crop ? std::function<void(PixelBuffer&)>(crop) : nullptr, &pool);
      ASSERT_TRUE(decoded.Chain.has_value());
      EXPECT_FALSE(decoded.Result.Image.has_value());
      ASSERT_EQ(decoded.Chain->Levels.size(), expected.Levels.size());
      for (size_t level = 0; level < expected.Levels.size(); ++level) {
        EXPECT_EQ(decoded.Chain->Levels[level].Width, expected.Levels[level].Width);
        EXPECT_EQ(decoded.Chain->Levels[level].Height, expected.Levels[level].Height);
        EXPECT_TRUE(decoded.Chain->Levels[level].Pixels == expected.Levels[level].Pixels) << "level " << level;
      }
      for (textures::MipmapLevel& level : decoded.Chain->Levels) pool.Give(std::move(level.Pixels));
    }
}

// A chain built for one texture limit serves another exactly when that limit gives the same base level:
// 40x30 rounds to 32x32, which a limit of 32 or more keeps and 16 halves; a file without a chain fits any.
TEST(DecodeTextureFile, AChainFitsTheLimitsThatGiveItsBaseLevel) {
  TempDir dir;
  const std::string photo = dir.Write("p.jpg", EncodeJpeg(40, 30, Noise(40, 30).data(), 100));
  const DecodedFile forLarge = DecodeTextureFile(photo, 16384);
  ASSERT_TRUE(forLarge.Chain.has_value());
  EXPECT_EQ(forLarge.PictureWidth, 40u);
  EXPECT_EQ(forLarge.PictureHeight, 30u);
  EXPECT_TRUE(textures::ChainFitsLimit(forLarge, 32));
  EXPECT_TRUE(textures::ChainFitsLimit(forLarge, 64));
  EXPECT_FALSE(textures::ChainFitsLimit(forLarge, 16));
  const DecodedFile forSmall = DecodeTextureFile(photo, 16);
  EXPECT_TRUE(textures::ChainFitsLimit(forSmall, 16));
  EXPECT_FALSE(textures::ChainFitsLimit(forSmall, 32));
  EXPECT_TRUE(textures::ChainFitsLimit(DecodeTextureFile(dir.Write("t.jpg", "not a picture"), 16384), 16));
}

// Files are admitted by the cost their headers declare: with room for one picture at a time, all still
// come back in order (the oldest always goes ahead), and one that could never fit is refused at once.
TEST(DecodeAhead, AdmitsFilesByTheirDeclaredCostWithinTheBudget) {
  TempDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 8; ++i) files.push_back(dir.Write(std::to_string(i) + ".jpg", EncodeJpeg(64, 48, Noise(64, 48).data(), 100)));
  files.push_back(dir.Write("big.jpg", EncodeJpeg(300, 200, Noise(300, 200).data(), 100)));
  const uint64_t one = DeclaredDecodeCost(files[0]);
  ASSERT_EQ(one, textures::DecodeCost(64, 48, 4));
  const textures::DecodeLimits limits{one + one / 2, textures::kMaxJpegScans};
  DecodeAhead ahead(files, 4, 2, 0, limits);
  for (size_t i = 0; i + 1 < files.size(); ++i) EXPECT_TRUE(ahead.Take(i).Result.Ok()) << i;
  const DecodedFile big = ahead.Take(files.size() - 1);
  ASSERT_FALSE(big.Result.Ok());
  EXPECT_EQ(big.Result.Failure.Text, "Couldn't load JPG - \"" + files.back() + "\": too large for this machine: 300x200 needs 1 MB");
}

// The budget measured at each admission replaces the fixed one: what the pictures before took counts.
// Here the measure says less than the fixed budget, and the picture that no longer fits is refused by
// name with the size it needs.
uint64_t measuredBudget = 0;
int budgetMeasures = 0;
uint64_t MeasuredBudget() {
  ++budgetMeasures;
  return measuredBudget;
}

TEST(DecodeAhead, MeasuresTheBudgetAgainAtEachAdmission) {
  TempDir dir;
  const std::vector<std::string> files = {dir.Write("small.jpg", EncodeJpeg(64, 48, Noise(64, 48).data(), 100)),
                                          dir.Write("big.jpg", EncodeJpeg(300, 200, Noise(300, 200).data(), 100))};
  measuredBudget = DeclaredDecodeCost(files[0]) * 2;
  budgetMeasures = 0;
  const textures::DecodeLimits limits{UINT64_MAX, textures::kMaxJpegScans, MeasuredBudget};
  for (unsigned workers : {1u, 2u}) {
    DecodeAhead ahead(files, workers, 0, 0, limits);
    EXPECT_TRUE(ahead.Take(0).Result.Ok());
    const DecodedFile big = ahead.Take(1);
    ASSERT_FALSE(big.Result.Ok());
    EXPECT_EQ(big.Result.Failure.Text, "Couldn't load JPG - \"" + files[1] + "\": too large for this machine: 300x200 needs 1 MB");
  }
  EXPECT_GE(budgetMeasures, 4);
}

// Memory running out anywhere on a file's way (the decoder, the change made to the picture, its mipmaps)
// refuses that file by name with what it needs, in the box its kind shows for a picture too large.
TEST(DecodeAhead, MemoryRunningOutRefusesTheFileByName) {
  TempDir dir;
  const std::string jpeg = dir.Write("photo.jpg", EncodeJpeg(300, 200, Noise(300, 200).data(), 100));
  BmpSpec spec;
  spec.Width = 64;
  spec.Height = 32;
  const std::string bmp = dir.Write("tunnel.bmp", MakeBmp(spec, Noise(64, 32)));
  const auto outOfMemory = [](textures::PixelBuffer&) { throw std::bad_alloc(); };
  struct Case {
    std::string file, text;
  };
  for (const Case& c : {Case{jpeg, "Couldn't load JPG - \"" + jpeg + "\": too large for this machine: 300x200 needs 1 MB"},
                        Case{bmp, "Error reading bitmap data: too large for this machine: 64x32 needs 1 MB"}}) {
    for (uint32_t chainSize : {0u, 16u}) {
      const DecodedFile refused = DecodeTextureFile(c.file, chainSize, textures::MachineDecodeLimits(), outOfMemory);
      ASSERT_NE(refused.Kind, nullptr);
      EXPECT_FALSE(refused.Chain.has_value());
      ASSERT_FALSE(refused.Result.Ok()) << c.file;
      EXPECT_EQ(refused.Result.Failure.Text, c.text);
      EXPECT_EQ(refused.Result.Failure.Caption, "BMP Unit");
    }
  }
}

// The budget: the lowest bound, the address room less what threads and encoders reserve later, less the
// show's reserve (at least half kept).
TEST(DecodeLimits, BudgetFromTheLowestBoundOfTheRoom) {
  constexpr uint64_t MiB = 1ull << 20;
  const uint64_t later = textures::kLaterAddressSpaceBytes, show = textures::kShowReserveBytes;
  struct Case {
    platform::MemoryRoom room;
    uint64_t budget;
  };
  const std::vector<Case> cases = {
      {{std::nullopt, std::nullopt, std::nullopt}, UINT64_MAX},
      {{8192 * MiB, std::nullopt, std::nullopt}, 8192 * MiB - show},
      {{8192 * MiB, 800 * MiB, std::nullopt}, 800 * MiB - show},
      {{8192 * MiB, 300 * MiB, std::nullopt}, 150 * MiB},  // the reserve would take more than half
      {{8192 * MiB, std::nullopt, later + 2048 * MiB}, 2048 * MiB - show},
      {{8192 * MiB, std::nullopt, later / 2}, 0},
      {{100 * MiB, 4000 * MiB, later + 4000 * MiB}, 50 * MiB},
  };
  for (const Case& c : cases) EXPECT_EQ(textures::MemoryBudgetFor(c.room), c.budget);
}

