/*
 * Compares the rendered greeting with a stored picture, and tests the PNG helpers such a
 * comparison rests on. Pixels in memory run bottom row first, as OpenGL reads them back, while a
 * PNG file stores the top row first, so the helpers have to flip in both directions.
 */
#include <png.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "FontTestSupport.h"
#include "PngImage.h"
#include "TempDir.h"
#include "font/Fuente.h"

using font::TFuente;

namespace {
const char* const GreetingLines[] = {
    "Tulumbo", "quiere",    "una feliz navidad", "------------------", "Credits:", "Halcon Rojo",   "Tio Nevado",
    "Raton Veloz", "Mago", "Lobo Gris",         "Buho",               "Mano de Hierro", "Y TU!!!"};
constexpr int W = 200, LineStep = 24, H = 13 * LineStep + 8;
}  // namespace

// The greeting lines in the font colour, one every 24 pixels from the top, 8 pixels from the left edge.
// DARORAD_UPDATE_REFERENCE=1 rewrites the reference picture instead of comparing with it.
TEST(FontGreeting, TheGreetingLinesMatchTheReferencePicture) {
  FontCanvas canvas(W, H);
  TFuente font;
  // H is 320, so the baselines run from 300 for the first line down to 300 - 24 * 12 = 12 for the
  // last.
  for (int i = 0; i < 13; ++i) font.TextOut(8, H - 20 - LineStep * i, GreetingLines[i]);
  const PngImage drawn{W, H, canvas.Pixels()};

  const std::string reference = ReferencePicturePath("greeting-lines.png");
  bool wrote = false;
  const std::string mismatch = MatchReferencePicture(reference, drawn, wrote);
  // A run that rewrote the picture has compared nothing, so it reports a skip instead of a pass.
  if (wrote) GTEST_SKIP() << "wrote " << reference;
  EXPECT_EQ(mismatch, "");
}

TEST(PngImage, WritesTheTopRowFirstAndReadsBackBottomFirst) {
  TempDir dir;
  PngImage image{3, 2, {}};
  // Bottom row: red, green, blue; top row: white, grey, transparent black.
  image.Pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255, 128, 128, 128, 64, 0, 0, 0, 0};
  const std::string file = dir.File("rows.png");
  WritePng(file, image);

  const PngImage back = ReadPng(file);
  EXPECT_EQ(back.Width, 3);
  EXPECT_EQ(back.Height, 2);
  EXPECT_EQ(back.Pixels, image.Pixels);

  // Reads the file again through libpng itself, because a flip missing from both WritePng and
  // ReadPng would cancel out in the round trip above.
  png_image header{};
  header.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&header, file.c_str()));
  header.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> fileOrder(PNG_IMAGE_SIZE(header));
  ASSERT_TRUE(png_image_finish_read(&header, nullptr, fileOrder.data(), 0, nullptr));
  // A row is 3 pixels of 4 bytes, so the file's first 12 bytes must equal the second row in
  // memory.
  EXPECT_EQ(std::vector<uint8_t>(fileOrder.begin(), fileOrder.begin() + 12),
            std::vector<uint8_t>(image.Pixels.begin() + 12, image.Pixels.end()));
}

TEST(PngImage, BadFilesAndSizesThrow) {
  TempDir dir;
  EXPECT_THROW(ReadPng(dir.File("missing.png")), std::runtime_error);
  EXPECT_THROW(ReadPng(dir.Write("junk.png", std::string("\x89PNG\r\n\x1a\n broken"))), std::runtime_error);
  // A 2 by 2 RGBA picture needs 16 bytes; 15 is one short.
  EXPECT_THROW(WritePng(dir.File("short.png"), PngImage{2, 2, std::vector<uint8_t>(15)}), std::runtime_error);
  EXPECT_THROW(WritePng(dir.File("none/such/folder.png"), PngImage{1, 1, std::vector<uint8_t>(4)}),
               std::runtime_error);
}
