#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "TempDir.h"
#include "platform/QuitRequest.h"
#include "tests/unit/TextureFixtures.h"
#include "textures/JpegDecoder.h"

using textures::MemorySource;
using textures::DecodeJpeg;
using textures::DecodeJpegFile;
using textures::PixelBuffer;
using textures::DecodeResult;
using textures::TextureError;

namespace {

const textures::DecodeLimits kUnlimited{UINT64_MAX, textures::kMaxJpegScans};

DecodeResult Decode(const Bytes& file, const textures::DecodeLimits& limits = kUnlimited) {
  MemorySource source(file);
  return DecodeJpeg(source, "p.jpg", limits);
}

void ExpectNear(const uint8_t* pixel, int r, int g, int b, int a, const char* what) {
  EXPECT_NEAR(pixel[0], r, 3) << what;
  EXPECT_NEAR(pixel[1], g, 3) << what;
  EXPECT_NEAR(pixel[2], b, 3) << what;
  EXPECT_EQ(pixel[3], a) << what;
}

Bytes RedOverBlue(int width = 16, int height = 16) {
  return EncodeJpeg(width, height, TwoBands(width, height, {250, 10, 10}, {10, 10, 250}).data(), 100);
}

// The JPEG with its frame header (baseline 0xC0, progressive 0xC2, arithmetic 0xC9) saying width x height.
Bytes WithSize(Bytes jpeg, uint16_t width, uint16_t height, uint8_t frameMarker = 0xC0) {
  const size_t sof = FindMarker(jpeg, frameMarker);
  jpeg[sof + 3] = uint8_t(height >> 8);
  jpeg[sof + 4] = uint8_t(height);
  jpeg[sof + 5] = uint8_t(width >> 8);
  jpeg[sof + 6] = uint8_t(width);
  return jpeg;
}

}  // namespace

TEST(JpegDecoder, BottomRowFirstWithOpaqueAlpha) {
  const DecodeResult r = Decode(RedOverBlue(16, 8));
  ASSERT_TRUE(r.Ok()) << r.Failure.Text;
  const PixelBuffer& img = *r.Image;
  EXPECT_EQ(img.Width, 16u);
  EXPECT_EQ(img.Height, 8u);
  EXPECT_EQ(img.Format, GL_RGBA);
  ASSERT_EQ(img.Pixels.size(), 16u * 8u * 4u);
  ExpectNear(&img.Pixels[0], 10, 10, 250, 255, "first buffer row is the bottom (blue)");
  ExpectNear(&img.Pixels[(7 * 16 + 15) * 4], 250, 10, 10, 255, "last buffer row is the top (red)");
  for (size_t i = 3; i < img.Pixels.size(); i += 4) ASSERT_EQ(img.Pixels[i], 255) << i;
}

TEST(JpegDecoder, OddSizesDecodeWhole) {
  const DecodeResult r = Decode(RedOverBlue(13, 7));
  ASSERT_TRUE(r.Ok()) << r.Failure.Text;
  EXPECT_EQ(r.Image->Width, 13u);
  EXPECT_EQ(r.Image->Height, 7u);
  EXPECT_EQ(r.Image->Pixels.size(), 13u * 7u * 4u);
}

TEST(JpegDecoder, GreyscaleGivesEqualChannels) {
  Bytes grey(24 * 8);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i);
  const DecodeResult r = Decode(EncodeJpeg(24, 8, grey.data(), 100, JpegLayout::GreyAsGrey));
  ASSERT_TRUE(r.Ok()) << r.Failure.Text;
  bool varied = false;
  for (size_t i = 0; i < r.Image->Pixels.size(); i += 4) {
    ASSERT_EQ(r.Image->Pixels[i], r.Image->Pixels[i + 1]);
    ASSERT_EQ(r.Image->Pixels[i], r.Image->Pixels[i + 2]);
    ASSERT_EQ(r.Image->Pixels[i + 3], 255);
    varied = varied || r.Image->Pixels[i] != r.Image->Pixels[0];
  }
  EXPECT_TRUE(varied);
}

TEST(JpegDecoder, InvertedCmykAndYcckBecomeRgb) {
  // Stored as common editors write it: 255 means no ink. Top: magenta ink only; bottom: half black.
  Bytes cmyk(16 * 16 * 4);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t* p = &cmyk[(y * 16 + x) * 4];
      const uint8_t top[4] = {255, 0, 255, 255}, bottom[4] = {255, 255, 255, 128};
      std::copy(y < 8 ? top : bottom, (y < 8 ? top : bottom) + 4, p);
    }
  for (JpegLayout layout : {JpegLayout::CmykAsCmyk, JpegLayout::CmykAsYcck}) {
    const DecodeResult r = Decode(EncodeJpeg(16, 16, cmyk.data(), 100, layout));
    ASSERT_TRUE(r.Ok()) << r.Failure.Text;
    ExpectNear(&r.Image->Pixels[0], 128, 128, 128, 255, "bottom: grey");
    ExpectNear(&r.Image->Pixels[(15 * 16) * 4], 255, 0, 255, 255, "top: magenta");
  }
}

TEST(JpegDecoder, NotAJpegOrMissingGetsTheLoadMessage) {
  TempDir dir;
  const std::string text = dir.Write("notes.jpg", "just some text, not a picture\n");
  const std::string missing = dir.File("missing.jpg");
  for (const std::string& name : {text, missing, dir.Path().string()}) {
    const DecodeResult r = DecodeJpegFile(name);
    ASSERT_FALSE(r.Ok()) << name;
    EXPECT_EQ(r.Failure.Text, "Couldn't load JPG - \"" + name + "\"");
    EXPECT_EQ(r.Failure.Caption, "BMP Unit");
  }
  EXPECT_FALSE(Decode(Bytes{}).Ok());
  const Bytes good = RedOverBlue();
  EXPECT_FALSE(Decode(Bytes(good.begin(), good.begin() + 40)).Ok()) << "header cut short";
}

// The budget alone decides: a picture loads when its cost fits, whatever its sides, and is refused with
// its size and cost otherwise, before anything is allocated for it.
TEST(JpegDecoder, PicturesAreRefusedOnlyWhenTheirDecodeDoesNotFitTheBudget) {
  const Bytes photo = EncodeJpeg(300, 200, Noise(300, 200).data(), 90);
  const uint64_t cost = textures::DecodeCost(300, 200, 4);
  EXPECT_TRUE(Decode(photo, {cost, textures::kMaxJpegScans}).Ok());
  const DecodeResult refused = Decode(photo, {cost - 1, textures::kMaxJpegScans});
  ASSERT_FALSE(refused.Ok());
  EXPECT_EQ(refused.Failure.Text, "Couldn't load JPG - \"p.jpg\": too large for this machine: 300x200 needs 1 MB");
  EXPECT_EQ(refused.Failure.Caption, "BMP Unit");

  const Bytes wide = EncodeJpeg(16400, 16, Noise(16400, 16).data(), 50);
  EXPECT_TRUE(Decode(wide).Ok()) << "a side beyond 16384 is no reason to refuse";
  const DecodeResult huge = Decode(WithSize(photo, 65000, 60000), {1ull << 30, textures::kMaxJpegScans});
  ASSERT_FALSE(huge.Ok());
  EXPECT_EQ(huge.Failure.Text, "Couldn't load JPG - \"p.jpg\": too large for this machine: 65000x60000 needs 44632 MB");
}

// A Huffman-coded scan spends at least a bit on every 8x8 block, and an arithmetic-coded one less than a
// byte per 64 blocks only for a flat picture: a file far shorter than that for the picture it claims is
// refused before the picture (or libjpeg's coefficients) is allocated.
TEST(JpegDecoder, FilesFarTooShortForTheirPictureAreRefused) {
  struct Case {
    Bytes file;
    bool loads;
  } cases[] = {
      {WithSize(RedOverBlue(8, 8), 16384, 6103), false},
      {WithSize(GreyJpeg(16, 16, GreyNoise(16, 16), 10), 16384, 6103, 0xC2), false},
      {WithSize(RedOverBlue(8, 8), 64, 64), true},
      {WithSize(GreyJpeg(64, 64, Bytes(64 * 64, 90), 0, true), 16384, 6103, 0xC9), false},
      {GreyJpeg(300, 200, GreyNoise(300, 200), 0, true), true},
  };
  for (const Case& c : cases) {
    const DecodeResult r = Decode(c.file);
    EXPECT_EQ(r.Ok(), c.loads) << c.file.size();
    if (!r.Ok()) {
      EXPECT_EQ(r.Failure.Text, "Couldn't load JPG - \"p.jpg\"");
      EXPECT_EQ(r.Failure.Reason, "the file is far too short for a 16384x6103 picture");
    }
  }
}

// Scans beyond the limit are refused with the loader's box and the reason; up to it they load.
TEST(JpegDecoder, ProgressiveFilesWithMoreScansThanTheLimitAreRefused) {
  const Bytes file = GreyJpeg(64, 64, GreyNoise(64, 64), 127);
  for (int limit : {126, 127, 10}) {
    const DecodeResult r = Decode(file, {UINT64_MAX, limit});
    EXPECT_EQ(r.Ok(), limit >= 127) << limit;
    if (!r.Ok()) {
      EXPECT_EQ(r.Failure.Text, "Couldn't load JPG - \"p.jpg\"");
      EXPECT_EQ(r.Failure.Reason, "more than " + std::to_string(limit) + " scans, more than any encoder writes");
    }
  }
  EXPECT_FALSE(Decode(file).Ok()) << "the show's own limit";
}

TEST(JpegDecoder, TruncatedDataStillLoads) {
  const Bytes good = EncodeJpeg(64, 64, Noise(64, 64).data(), 90);
  const Bytes cut(good.begin(), good.begin() + good.size() * 2 / 3);
  const DecodeResult r = Decode(cut);
  ASSERT_TRUE(r.Ok()) << r.Failure.Text;
  EXPECT_EQ(r.Image->Width, 64u);
  EXPECT_EQ(r.Image->Height, 64u);
}

TEST(JpegDecoder, DataRejectedAfterTheHeaderThrowsTheDecodersMessage) {
  Bytes bad = RedOverBlue();
  const size_t sos = FindMarker(bad, 0xDA);
  bad[sos + 4] = 0x33;  // first component's Huffman tables: 3, never defined
  try {
    Decode(bad);
    FAIL() << "expected TextureError";
  } catch (const TextureError& e) {
    EXPECT_STREQ(e.what(), "Huffman table 0x03 was not defined");
  }
}

// Fill bytes or empty segments by the million before the picture are read in large chunks, each byte
// once, and the picture behind them loads.
TEST(JpegDecoder, MarkersBeforeThePictureAreReadInLargeChunks) {
  const Bytes picture = RedOverBlue(8, 6);
  for (const HostileRun& run : kHostileRuns) {
    const Bytes file = WithMarkersFirst(picture, Repeated(run.unit, run.count));
    CountingSource source(file);
    const DecodeResult r = DecodeJpeg(source, "p.jpg", kUnlimited);
    ASSERT_TRUE(r.Ok()) << run.what;
    EXPECT_EQ(r.Image->Width, 8u) << run.what;
    EXPECT_EQ(r.Image->Height, 6u) << run.what;
    EXPECT_LE(source.reads, file.size() / 16384 + 2) << run.what;
    EXPECT_LE(source.bytesRead, file.size()) << run.what;
  }
}

// A quit request ends a decode while libjpeg is still reading the markers, which it does without
// calling the progress monitor; the header alone (for the decode's cost) stops as well. Runs in a child
// process, since the request cannot be taken back.
TEST(JpegDecoderDeathTest, AQuitRequestStopsTheReadingOfTheMarkers) {
  const Bytes file = WithMarkersFirst(RedOverBlue(8, 6), Repeated({0xFF}, 20'000'000));
  EXPECT_EXIT(
      {
        platform::RequestQuit();
        CountingSource decoded(file);
        try {
          DecodeJpeg(decoded, "p.jpg", kUnlimited);
          std::fprintf(stderr, "the picture loaded after %zu reads\n", decoded.reads);
          _exit(1);
        } catch (const TextureError& e) {
          if (std::strcmp(e.what(), "decoding stopped: the program is quitting") != 0 || decoded.reads > 1) {
            std::fprintf(stderr, "\"%s\" after %zu reads\n", e.what(), decoded.reads);
            _exit(1);
          }
        }
        CountingSource header(file);
        if (textures::JpegDecodeCost(header) || header.reads > 1) {
          std::fprintf(stderr, "the header gave a cost after %zu reads\n", header.reads);
          _exit(1);
        }
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}

TEST(JpegDecoder, DecodesOnSeveralThreadsAtOnce) {
  const Bytes jpeg = RedOverBlue(64, 48);
  const DecodeResult reference = Decode(jpeg);
  ASSERT_TRUE(reference.Ok());
  std::vector<std::thread> threads;
  std::vector<int> same(4, 0);
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) same[t] += Decode(jpeg).Image->Pixels == reference.Image->Pixels;
    });
  for (auto& t : threads) t.join();
  for (int n : same) EXPECT_EQ(n, 20);
}
