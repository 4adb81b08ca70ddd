/*
 * Checks TGA decoding from memory and from disk, plus the two pixel helpers that exchange red and
 * blue. Most cases build a small file with MakeTga, pass it through the local Decode and compare
 * the resulting bytes exactly, with the bottom row first. Unsupported or short pictures come back
 * as a failed result with a message, while a file shorter than its header throws TextureError. A
 * spec left at its defaults is a 2x2, 24-bit, uncompressed picture, so it needs 12 data bytes.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "tests/unit/TextureFixtures.h"
#include "textures/PixelOps.h"
#include "textures/TgaDecoder.h"

using textures::MemorySource;
using textures::DecodeResult;
using textures::TextureError;
using textures::SwapRedBlue;
using textures::CopyBgrPixel;
using textures::DecodeTga;
using textures::DecodeTgaFile;

namespace {

// The name never opens a file here; it only appears in failure messages.
DecodeResult Decode(const Bytes& file, const std::string& name = "t.tga") {
  MemorySource source(file);
  return DecodeTga(source, name);
}

}  // namespace

TEST(TgaDecoder, RawTwentyFourBitKeepsFileOrderWithRedAndBlueExchanged) {
  const DecodeResult r = Decode(MakeTga({}, Ramp(12, 1)));
  ASSERT_TRUE(r.Ok()) << r.Failure.Text;
  EXPECT_EQ(r.Image->Format, GL_RGB);
  EXPECT_EQ(r.Image->Pixels, (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));
}

TEST(TgaDecoder, RawThirtyTwoBitKeepsAlpha) {
  // Each pixel is stored blue, green, red, alpha: 10, 20, 30, 40 becomes 30, 20, 10, 40, with the
  // fourth byte left in place.
  const DecodeResult r = Decode(MakeTga({.Width = 2, .Height = 1, .Depth = 32}, {10, 20, 30, 40, 50, 60, 70, 80}));
  ASSERT_TRUE(r.Ok()) << r.Failure.Text;
  EXPECT_EQ(r.Image->Format, GL_RGBA);
  EXPECT_EQ(r.Image->Pixels, (Bytes{30, 20, 10, 40, 70, 60, 50, 80}));
}

// A packet's high bit marks a run and its low seven bits hold the count minus one: 0x83 repeats
// one pixel four times, 0x01 is followed by two literal pixels. Output stops at width x height, so
// 0x7F, announcing 128 literal pixels, needs just one for a 1x1 picture. In the 3x2 case the run
// of four starts on the last pixel of the first row and carries on into the second.
TEST(TgaDecoder, RunLengthPackets) {
  struct Case {
    const char* what;
    TgaSpec spec;
    Bytes data;
    Bytes pixels;
  } cases[] = {
      {"run of four", {.ImageType = 10}, {0x83, 1, 2, 3}, {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
      {"raw of two, 32-bit", {.ImageType = 10, .Height = 1, .Depth = 32}, {0x01, 1, 2, 3, 4, 5, 6, 7, 8},
       {3, 2, 1, 4, 7, 6, 5, 8}},
      {"stops at W x H whatever follows", {.ImageType = 10, .Height = 1}, {0x00, 1, 2, 3, 0x80, 4, 5, 6, 0xFF, 0xFF},
       {3, 2, 1, 6, 5, 4}},
      {"packets ignore row ends", {.ImageType = 10, .Width = 3, .Height = 2}, {0x81, 1, 2, 3, 0x83, 4, 5, 6},
       {3, 2, 1, 3, 2, 1, 6, 5, 4, 6, 5, 4, 6, 5, 4, 6, 5, 4}},
      {"run past the last pixel is cut", {.ImageType = 10, .Height = 1}, {0xFF, 1, 2, 3}, {3, 2, 1, 3, 2, 1}},
      {"raw past the last pixel is cut", {.ImageType = 10, .Width = 1, .Height = 1}, {0x7F, 1, 2, 3}, {3, 2, 1}},
  };
  for (const Case& c : cases) {
    const DecodeResult r = Decode(MakeTga(c.spec, c.data));
    ASSERT_TRUE(r.Ok()) << c.what << ": " << r.Failure.Text;
    EXPECT_EQ(r.Image->Pixels, c.pixels) << c.what;
  }
}

TEST(TgaDecoder, ImageIdIsSkippedAndTopLeftOriginFlipped) {
  const DecodeResult id = Decode(MakeTga({}, Ramp(12, 1), Bytes(26, 0x55)));
  ASSERT_TRUE(id.Ok()) << id.Failure.Text;
  EXPECT_EQ(id.Image->Pixels, (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}));

  // Bit 0x20 of the descriptor says the rows are stored top first, so the two 6-byte rows change
  // places.
  const DecodeResult top = Decode(MakeTga({.Descriptor = 0x20}, Ramp(12, 1)));
  ASSERT_TRUE(top.Ok()) << top.Failure.Text;
  EXPECT_EQ(top.Image->Pixels, (Bytes{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));  // bottom row first

  // 0x28 also has bit 0x08 set, so the origin bit must be tested by itself, not by comparing the
  // whole byte. With three rows the middle one stays where it is.
  const DecodeResult topRle = Decode(MakeTga({.ImageType = 10, .Height = 3, .Descriptor = 0x28},
                                             {0x81, 1, 1, 1, 0x81, 2, 2, 2, 0x81, 3, 3, 3}, {1}));
  ASSERT_TRUE(topRle.Ok()) << topRle.Failure.Text;
  EXPECT_EQ(topRle.Image->Pixels, (Bytes{3, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 1}));
}

// The expected messages fix the order of the checks: image type, then colour map, then depth, then
// data. Type 1 with a colour map and 8 bits therefore reports the type, and a colour map with 16
// bits reports the map.
TEST(TgaDecoder, RefusedFilesGetTheMessageOfTheFirstFailingTest) {
  const std::string only = "Couldn't load \"t.tga\". Only 24 and 32bit TGA supported.";
  const std::string mapped = "Couldn't load \"t.tga\". Colormapped TGA files not supported.";
  const std::string depth = "Couldn't load \"t.tga\". Only 24 and 32 bit TGA files supported.";
  const std::string read = "Couldn't read file \"t.tga\".";
  // With a 5-byte ID and 7 data bytes, 12 bytes follow the header, just what a 2x2 picture needs;
  // the ID must be subtracted before comparing. The raw 65535 x 65535 case needs 17,179,344,900
  // bytes, which doesn't fit in 32 bits.
  struct Case {
    const char* what;
    TgaSpec spec;
    Bytes data;
    std::string message;
    Bytes id = {};
  } cases[] = {
      {"16-bit true colour", {.Depth = 16}, Ramp(8), depth},
      {"8-bit", {.Depth = 8}, Ramp(4), depth},
      {"colour-mapped, type 1", {.ImageType = 1, .ColourMapType = 1, .Depth = 8}, Ramp(4), only},
      {"grey run-length, type 11, depth 16", {.ImageType = 11, .Depth = 16}, Ramp(4), only},
      {"type 2 with a colour map", {.ColourMapType = 1}, Ramp(12), mapped},
      {"colour map and bad depth", {.ColourMapType = 1, .Depth = 16}, Ramp(12), mapped},
      {"raw data short", {}, Ramp(11), read},
      {"raw data short by the ID", {}, Ramp(7), read, Bytes(5)},
      {"run-length data ends early", {.ImageType = 10}, {0x82, 1, 2, 3}, read},
      {"raw packet ends early", {.ImageType = 10}, {0x03, 1, 2, 3, 4, 5, 6}, read},
      {"run-length block empty", {.ImageType = 10}, {}, read},
      {"65535 x 65535 from a few bytes", {.ImageType = 10, .Width = 65535, .Height = 65535}, {0xFF, 1, 2, 3}, read},
      {"raw 65535 x 65535 from a few bytes", {.Width = 65535, .Height = 65535, .Depth = 32}, Ramp(8), read},
  };
  for (const Case& c : cases) {
    const DecodeResult r = Decode(MakeTga(c.spec, c.data, c.id));
    ASSERT_FALSE(r.Ok()) << c.what;
    EXPECT_EQ(r.Failure.Text, c.message) << c.what;
    EXPECT_EQ(r.Failure.Caption, "TGA File Error") << c.what;
  }
}

// No pixels are needed, so empty data is enough for both types, though the same empty run-length
// block is refused for a 2x2 picture.
TEST(TgaDecoder, ZeroWidthLoadsAsAnEmptyPicture) {
  for (uint8_t type : {2, 10}) {
    const DecodeResult r = Decode(MakeTga({.ImageType = type, .Width = 0}, {}));
    ASSERT_TRUE(r.Ok()) << r.Failure.Text;
    EXPECT_EQ(r.Image->Width, 0u);
    EXPECT_TRUE(r.Image->Pixels.empty());
  }
}

TEST(TgaDecoder, MissingFileAndIoErrors) {
  TempDir dir;
  const std::string missing = dir.File("gone.tga");
  // A missing file is reported under the caption "TGA Texture", not the "TGA File Error" used for
  // refused contents.
  const DecodeResult r = DecodeTgaFile(missing);
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.Failure.Text, "File not found  - " + missing);
  EXPECT_EQ(r.Failure.Caption, "TGA Texture");

  // One byte less than the header.
  const std::string stub = dir.Write("stub.tga", Bytes(17, 0));
  try {
    DecodeTgaFile(stub);
    FAIL() << "a file shorter than its header must throw";
  } catch (const TextureError& e) {
    EXPECT_NE(std::string(e.what()).find("18-byte"), std::string::npos) << e.what();
  }
  EXPECT_THROW(Decode(Bytes{}), TextureError);
}

TEST(PixelOps, CopyBgrPixelWritesExactlyBytesPerPixel) {
  const uint8_t src[4] = {1, 2, 3, 4};
  // The fifth byte is a guard, and with three bytes per pixel the fourth must stay 9 too.
  uint8_t dst[5] = {9, 9, 9, 9, 9};
  CopyBgrPixel(src, dst, 3);
  EXPECT_EQ(Bytes(dst, dst + 5), (Bytes{3, 2, 1, 9, 9}));
  CopyBgrPixel(src, dst, 4);
  EXPECT_EQ(Bytes(dst, dst + 5), (Bytes{3, 2, 1, 4, 9}));
}

TEST(PixelOps, SwapRedBlueCounts) {
  // Two 3-byte pixels and a guard byte. The count is in pixels, and zero or negative counts change
  // nothing. The final call restores the first pixel, already swapped once, and swaps the second
  // for the first time.
  Bytes p = Ramp(7, 1);
  SwapRedBlue(p.data(), 1);
  EXPECT_EQ(p, (Bytes{3, 2, 1, 4, 5, 6, 7}));
  SwapRedBlue(p.data(), 0);
  SwapRedBlue(p.data(), -5);
  EXPECT_EQ(p, (Bytes{3, 2, 1, 4, 5, 6, 7}));
  SwapRedBlue(p.data(), 2);
  EXPECT_EQ(p, (Bytes{1, 2, 3, 6, 5, 4, 7}));
}

TEST(TgaDecoder, ImageIdRunningPastTheEndLeavesNoData) {
  // Found by fuzzing: an ID longer than the rest of the file leaves an empty run-length block.
  const DecodeResult r = Decode(MakeTga({.ImageType = 10}, Bytes(6, 0)), "t.tga");
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.Failure.Text, "Couldn't read file \"t.tga\".");
  Bytes file = MakeTga({.ImageType = 10, .Width = 0}, {});
  // Byte 0 is the ID length, now far more than the file holds. A picture of zero width needs no
  // data, so it still loads.
  file[0] = 200;
  EXPECT_TRUE(Decode(file).Ok());
}
