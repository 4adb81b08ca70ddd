/*
 * Builds BMP files in memory, byte by byte, and checks the picture or the refusal message the
 * decoder gives back. MakeBmp makes headers from a spec whose unset fields describe a 4 x 2,
 * 24-bit picture, so each test names just the fields it changes. Ramp supplies pixel bytes that
 * differ from their neighbours, and Swapped turns them into the expected RGB order. Most tests
 * decode from memory through Decode; the last two go through a file name.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "tests/unit/TextureFixtures.h"
#include "textures/BmpDecoder.h"

using textures::DecodeBmp;
using textures::DecodeBmpFile;
using textures::MemorySource;
using textures::DecodeResult;

namespace {

DecodeResult Decode(const Bytes& file) {
  MemorySource source(file);
  return DecodeBmp(source);
}

// The 3-byte pixels of rows, each turned from B, G, R into R, G, B.
Bytes Swapped(Bytes rows) {
  // Works on whole triples, so the rows must come without padding; a leftover of one or two bytes
  // stays as it is.
  for (size_t i = 0; i + 2 < rows.size(); i += 3) std::swap(rows[i], rows[i + 2]);
  return rows;
}

// A count past the end gives the whole file instead of running off the vector.
Bytes Prefix(const Bytes& b, size_t count) { return Bytes(b.begin(), b.begin() + std::min(count, b.size())); }

}  // namespace

TEST(BmpDecoder, FourByTwoReadsTwentyFourBytesAfterHeadersInFileRowOrder) {
  const Bytes data = Ramp(24, 1);
  const DecodeResult r = Decode(MakeBmp({}, data));
  // An ASSERT, because the lines below reach through r.Image, which a refusal does not fill.
  ASSERT_TRUE(r.Ok()) << r.Failure.Text;
  EXPECT_EQ(r.Image->Width, 4u);
  EXPECT_EQ(r.Image->Height, 2u);
  EXPECT_EQ(r.Image->Format, GL_RGB);
  EXPECT_EQ(r.Image->Pixels, Swapped(data));  // first buffer row = first row in the file
}

TEST(BmpDecoder, PaddedRowsOfOddWidthsComeOutWithoutGaps) {
  // 5 x 3: rows of 15 bytes padded to 16 in the file.
  Bytes file, rows;
  for (int r = 0; r < 3; ++r) {
    // The rows hold 0 to 14, 40 to 54 and 80 to 94, so a padding byte of 0xAA or a shifted row
    // shows up in the comparison.
    const Bytes row = Ramp(15, uint8_t(r * 40));
    file.insert(file.end(), row.begin(), row.end());
    file.push_back(0xAA);
    rows.insert(rows.end(), row.begin(), row.end());
  }
  const DecodeResult r = Decode(MakeBmp({.Width = 5, .Height = 3}, file));
  ASSERT_TRUE(r.Ok()) << r.Failure.Text;
  EXPECT_EQ(r.Image->Pixels, Swapped(rows));
  // The last row may lack its padding.
  file.pop_back();
  // Three rows of 16 bytes are 48; without the last padding byte 47 remain, and SizeImage claims
  // exactly those.
  EXPECT_TRUE(Decode(MakeBmp({.Width = 5, .Height = 3, .SizeImage = 47}, file)).Ok());
}

TEST(BmpDecoder, ColourTableIsSkippedWhateverOffBitsSays) {
  const Bytes data = Ramp(24, 7);
  const Bytes file = MakeBmp({.ClrUsed = 16, .OffBits = 54}, data);
  // 54 header bytes plus 16 entries of 4 bytes put the pixels at 118, while OffBits points at the
  // table, whose 0xEE bytes appear nowhere in data.
  ASSERT_EQ(file.size(), 118u + 24u);
  const DecodeResult r = Decode(file);
  ASSERT_TRUE(r.Ok()) << r.Failure.Text;
  EXPECT_EQ(r.Image->Pixels, Swapped(data));
}

TEST(BmpDecoder, SizeImageSetsHowManyBytesMustBeThere) {
  // 32 bytes claimed and present for 24 bytes of pixels: loads, extra bytes unused.
  const DecodeResult big = Decode(MakeBmp({.SizeImage = 32}, Ramp(32)));
  ASSERT_TRUE(big.Ok()) << big.Failure.Text;
  EXPECT_EQ(big.Image->Pixels, Swapped(Ramp(24)));
  // 32 bytes claimed, only the 24 the pixels need present: the read comes up short.
  const DecodeResult short_ = Decode(MakeBmp({.SizeImage = 32}, Ramp(24)));
  ASSERT_FALSE(short_.Ok());
  EXPECT_EQ(short_.Failure.Text, "Error reading bitmap data");
}

TEST(BmpDecoder, RefusesFilesItCannotHoldOrRead) {
  const Bytes pixels = Ramp(24);
  // Each file breaks one rule, except the one with both a zero width and a cut palette, which pins
  // down the order of the checks. A table of 16 colours needs 64 bytes, so 54 + 63 stops one byte
  // short.
  struct Case {
    const char* what;
    Bytes file;
    const char* message;
  } cases[] = {
      {"shorter than the headers", Prefix(MakeBmp({}, pixels), 40), "Error reading bitmap data"},
      {"ends inside the pixel data", Prefix(MakeBmp({}, pixels), 54 + 20), "Error reading bitmap data"},
      {"colour table past the end", Prefix(MakeBmp({.ClrUsed = 16}, {}), 54 + 63), "Error reading palette"},
      {"billions of colours claimed", MakeBmp({.ClrUsed = 0xFFFFFFFF}, pixels), "Error reading palette"},
      {"palette error comes before the size tests", Prefix(MakeBmp({.Width = 0, .ClrUsed = 99}, {}), 60), "Error reading palette"},
      {"zero width, biSizeImage past the end", MakeBmp({.Width = 0, .SizeImage = 100}, pixels), "Error reading bitmap data"},
      {"top-down (negative height)", MakeBmp({.Height = -2}, pixels), "Error reading bitmap data"},
      {"8 bits per pixel", MakeBmp({.BitCount = 8}, pixels), "Error reading bitmap data"},
      {"32 bits per pixel", MakeBmp({.BitCount = 32}, Ramp(32)), "Error reading bitmap data"},
      {"block too small for its rows", MakeBmp({.SizeImage = 20}, pixels), "Error reading bitmap data"},
      {"2 GB of pixels claimed", MakeBmp({.SizeImage = 2129587950}, pixels), "Error reading bitmap data"},
      {"huge size, nothing there", MakeBmp({.Width = 3000000, .Height = 2000000}, pixels), "Error reading bitmap data"},
  };
  for (const Case& c : cases) {
    const DecodeResult r = Decode(c.file);
    ASSERT_FALSE(r.Ok()) << c.what;
    EXPECT_EQ(r.Failure.Text, c.message) << c.what;
    EXPECT_EQ(r.Failure.Caption, "BMP Unit") << c.what;
  }
}

TEST(BmpDecoder, MissingFileNamesTheFileExactlyAsPassed) {
  TempDir dir;
  // The ".." makes a tidied-up name differ from the one passed, so the message must repeat the
  // argument unchanged.
  const std::string name = dir.File("sub/../no such.bmp");
  const DecodeResult r = DecodeBmpFile(name);
  ASSERT_FALSE(r.Ok());
  EXPECT_EQ(r.Failure.Text, "Error opening " + name);
  EXPECT_EQ(r.Failure.Caption, "BMP Unit");
  EXPECT_EQ(DecodeBmpFile(dir.Path().string()).Failure.Text, "Error opening " + dir.Path().string());  // a folder
}

TEST(BmpDecoder, ReadsFromFile) {
  TempDir dir;
  const std::string name = dir.Write("t.bmp", MakeBmp({}, Ramp(24)));
  const DecodeResult r = DecodeBmpFile(name);
  ASSERT_TRUE(r.Ok()) << r.Failure.Text;
  EXPECT_EQ(r.Image->Pixels, Swapped(Ramp(24)));
}
