// Greeting lines with the Windows-1252 characters beyond ASCII that a user's own card carries.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "FontTestSupport.h"
#include "PngImage.h"
#include "font/Fuente.h"

using font::TFuente;

namespace {
// Windows-1252 bytes of "¡Feliz Año, Mamá!", "Ñandú", "pingüino", "François", "Straße", "€".
const char* const AccentedLines[] = {"\xA1" "Feliz A\xF1o, Mam\xE1!", "\xD1" "and\xFA", "ping\xFCino",
                                     "Fran\xE7ois", "Stra\xDF" "e", "\x80"};
constexpr int W = 200, LineStep = 24, H = 6 * LineStep + 8;


class CodePageTest : public testing::Test {
 protected:
  LitBox DrawAndFind(const std::string& text) {
    canvas.Clear();
    font.TextOut(10, 20, text);
    return FindLit(canvas.Pixels(), W, H);
  }
  FontCanvas canvas{W, H};
  TFuente font;
};
}  // namespace

// Laid out as the greeting test lays out the designed lines. DARORAD_UPDATE_REFERENCE=1 rewrites the
// reference picture instead of comparing with it.
TEST_F(CodePageTest, AccentedLinesMatchTheReferencePicture) {
  for (int i = 0; i < 6; ++i) font.TextOut(8, H - 20 - LineStep * i, AccentedLines[i]);
  const PngImage drawn{W, H, canvas.Pixels()};

  const std::string reference = ReferencePicturePath("accented-lines.png");
  bool wrote = false;
  const std::string mismatch = MatchReferencePicture(reference, drawn, wrote);
  if (wrote) GTEST_SKIP() << "wrote " << reference;
  EXPECT_EQ(mismatch, "");
}

// Each accented letter is its base letter with a mark: above it (acute, tilde, diaeresis, raising the top),
// or below it (the cedilla, lowering the bottom), on the same advance.
TEST_F(CodePageTest, AccentedLettersAreTheirBaseLettersWithAMark) {
  const struct {
    const char* base;
    const char* accented;
    bool markBelow;
  } cases[] = {{"a", "\xE1", false}, {"n", "\xF1", false}, {"u", "\xFA", false}, {"u", "\xFC", false},
               {"N", "\xD1", false}, {"A", "\xC1", false}, {"c", "\xE7", true},  {"C", "\xC7", true}};
  for (const auto& c : cases) {
    const LitBox base = DrawAndFind(c.base);
    const float baseAdvance = RasterX();
    const LitBox accented = DrawAndFind(c.accented);
    EXPECT_GT(accented.Count, base.Count) << c.accented;
    EXPECT_EQ(RasterX(), baseAdvance) << c.accented;
    if (c.markBelow) {
      EXPECT_LT(accented.Bottom, base.Bottom) << c.accented;
      EXPECT_EQ(accented.Top, base.Top) << c.accented;
    } else {
      EXPECT_GT(accented.Top, base.Top) << c.accented;
      EXPECT_EQ(accented.Bottom, base.Bottom) << c.accented;
    }
  }
}

// The inverted exclamation mark hangs below the baseline where "!" stands on it; "ß" and "€" are glyphs
// of their own, neither the "?" a character outside the code page becomes nor an empty list.
TEST_F(CodePageTest, SignsOfTheCodePageHaveTheirOwnShapes) {
  const LitBox bang = DrawAndFind("!");
  const LitBox inverted = DrawAndFind("\xA1");
  EXPECT_EQ(bang.Bottom, 20);
  EXPECT_LT(inverted.Bottom, bang.Bottom);
  const auto question = (canvas.Clear(), font.TextOut(10, 20, "?"), canvas.Pixels());
  for (const char* sign : {"\xDF", "\x80", "\x9C", "\x93", "\xA9"}) {
    canvas.Clear();
    font.TextOut(10, 20, sign);
    const auto pixels = canvas.Pixels();
    EXPECT_GT(FindLit(pixels, W, H).Count, 0) << int(uint8_t(sign[0]));
    EXPECT_NE(pixels, question) << int(uint8_t(sign[0]));
    EXPECT_GT(RasterX(), 10.0f) << int(uint8_t(sign[0]));
  }
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
