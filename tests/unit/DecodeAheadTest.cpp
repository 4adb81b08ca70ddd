#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <vector>

#include "TempDir.h"
#include "TextureFixtures.h"
#include "textures/DecodeAhead.h"

using textures::DecodedFile;
using textures::DecodeAhead;
using textures::DecodeTextureFile;
using textures::DeclaredDecodeCost;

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
