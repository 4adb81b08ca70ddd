/*
 * Pins down what TextOut promises: glyph lists for codes 32 to 255, exact advances, placement on
 * the baseline, clipping of the start point, and the GL state it leaves behind. The fixture clears
 * the canvas, draws one string and reads the pixels back; row 0 is the bottom row. After a draw
 * the raster position still shows where the text ended, which is how advances are measured. The
 * exact pixel numbers hold for the one typeface and size named below.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "FontTestSupport.h"
#include "font/Fuente.h"

using font::TFuente;

namespace {
constexpr int W = 256, H = 64;

class TextOutTest : public testing::Test {
 protected:
  std::vector<uint8_t> Draw(int x, int y, const std::string& text) {
    canvas.Clear();
    font.TextOut(x, y, text);
    return canvas.Pixels();
  }
  LitBox DrawAndFind(int x, int y, const std::string& text) { return FindLit(Draw(x, y, text), W, H); }

  FontCanvas canvas{W, H};
  TFuente font;
};

using Matrix = std::array<GLfloat, 16>;
Matrix Get(GLenum which) {
  Matrix m{};
  glGetFloatv(which, m.data());
  return m;
}
}  // namespace

TEST_F(TextOutTest, ConstructionGivesTheColourAndAListPerPrintableCodeFrom32To255) {
  EXPECT_EQ(font.Red, 1.0f);
  EXPECT_EQ(font.Green, 0.8f);
  EXPECT_EQ(font.Blue, 0.7f);
  EXPECT_EQ(font.Alpha, 1.0f);
  ASSERT_NE(font.ListBase, 0u);
  for (GLuint code = 32; code < 256; ++code) EXPECT_TRUE(glIsList(font.ListBase + code - 32)) << "code " << code;
  // Codes 32 to 255 take 224 lists, so offset 224 is the first one past the block.
  EXPECT_FALSE(glIsList(font.ListBase + 224));
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// Raster advances of Liberation Sans Bold at an em of 18 pixels with mono hinting. Arial Bold's widths
// (T, u, b, o 1251; l and space 569; m 1821 of 2048 units) give 11, 5 and 16.0; hinting rounds m to 17.
TEST_F(TextOutTest, EachGlyphAdvancesTheRasterPositionByItsWidth) {
  // The word's advance is the sum of its letters: 11 + 11 + 5 + 11 + 17 + 11 + 11 = 77.
  const struct {
    const char* text;
    float advance;
  } cases[] = {{"T", 11}, {"u", 11}, {"l", 5}, {"m", 17}, {"b", 11}, {"o", 11}, {" ", 5}, {"Tulumbo", 77}};
  for (const auto& c : cases) {
    canvas.Clear();
    font.TextOut(10, 20, c.text);
    EXPECT_EQ(RasterX(), 10 + c.advance) << c.text;
  }
}

TEST_F(TextOutTest, TulumboSitsOnTheBaselineFromTheStartPointInTheFontColour) {
  const auto pixels = Draw(10, 20, "Tulumbo");
  const LitBox box = FindLit(pixels, W, H);
  EXPECT_EQ(box.Left, 10);       // T has no left bearing at this size
  EXPECT_EQ(box.Bottom, 20);     // no descenders: the baseline row is the lowest
  // The baseline row counts as the first of the 13, hence 20 + 13 - 1 = 32.
  EXPECT_EQ(box.Top, 32);        // l and b rise 13 rows
  EXPECT_LT(box.Right, 10 + 77); // the o ends before the advance
  EXPECT_GT(box.Count, 300);
  for (size_t i = 0; i < pixels.size(); i += 4) {
    if (pixels[i] == 0 && pixels[i + 1] == 0 && pixels[i + 2] == 0) continue;
    ASSERT_EQ(pixels[i], 255);
    // Green 0.8 * 255 is 204 exactly, but blue 0.7 * 255 is 178.5, so the next check accepts 178
    // or 179.
    ASSERT_EQ(pixels[i + 1], 204);
    ASSERT_NEAR(pixels[i + 2], 178.5, 0.5);
    ASSERT_EQ(pixels[i + 3], 255);
  }
}

TEST_F(TextOutTest, GlyphsAreUprightAndDescendersGoBelowTheBaseline) {
  const auto pixels = Draw(10, 20, "T");
  auto litInRow = [&](int y) {
    int n = 0;
    // Counting the red channel alone is enough because the default font colour has full red.
    for (int x = 0; x < W; ++x) n += pixels[(size_t(y) * W + x) * 4] != 0;
    return n;
  };
  const LitBox t = FindLit(pixels, W, H);
  EXPECT_EQ(litInRow(t.Top), t.Right - t.Left + 1);  // the bar is on top
  EXPECT_LE(litInRow(t.Bottom), 4);                  // the stem at the bottom
  const LitBox p = DrawAndFind(10, 20, "p");
  // The descender fills rows 16 to 19, below baseline row 20.
  EXPECT_EQ(p.Bottom, 16);
  EXPECT_EQ(p.Top, 29);
}

TEST_F(TextOutTest, TheColourFieldsSetTheTextColour) {
  font.Red = 0;
  font.Green = 1;
  font.Blue = 0;
  const auto pixels = Draw(10, 20, "l");
  const LitBox box = FindLit(pixels, W, H);
  // The l is a plain upright stem, so the lower left corner of its box is a lit pixel.
  const uint8_t* p = &pixels[(size_t(box.Bottom) * W + box.Left) * 4];
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 255);
  EXPECT_EQ(p[2], 0);
}

TEST_F(TextOutTest, ASecondCallWithTheSameArgumentsDrawsTheSamePixels) {
  // Leaves a shifted modelview matrix and a stray raster position in place. If TextOut built on
  // either, the text would not start at pixel 40, and the second call, which begins where the
  // first one ended, would differ.
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(30, -10, 0);
  glRasterPos2i(-5, 3);
  const auto first = [&] {
    font.TextOut(40, 30, "Tulumbo");
    return canvas.Pixels();
  }();
  glClear(GL_COLOR_BUFFER_BIT);
  font.TextOut(40, 30, "Tulumbo");
  EXPECT_EQ(canvas.Pixels(), first);
  EXPECT_EQ(FindLit(first, W, H).Left, 40);
}

TEST_F(TextOutTest, AStartPointOutsideTheViewSkipsTheWholeString) {
  const LitBox reference = DrawAndFind(20, 20, "Tulumbo");
  const struct {
    int x, y;
  } outside[] = {{-1, 20}, {20, -1}, {W + 1, 20}, {20, H + 1}};
  // OpenGL marks a raster position outside the clip volume invalid and ignores bitmaps until a
  // valid one is set, so even letters that would reach into view are dropped.
  for (const auto& o : outside) EXPECT_EQ(DrawAndFind(o.x, o.y, "Tulumbo").Count, 0) << o.x << "," << o.y;

  // A start exactly on the edge is still inside the clip volume, so the whole word appears.
  const LitBox atLeftEdge = DrawAndFind(0, 20, "Tulumbo");
  EXPECT_EQ(atLeftEdge.Count, reference.Count);
  EXPECT_EQ(atLeftEdge.Left, reference.Left - 20);
  const LitBox atBottomEdge = DrawAndFind(20, 0, "Tulumbo");
  EXPECT_EQ(atBottomEdge.Count, reference.Count);
  EXPECT_EQ(atBottomEdge.Bottom, 0);
}

// Codes below 32 and the five Windows-1252 leaves undefined.
TEST_F(TextOutTest, BytesWithoutAGlyphDrawNothingAndDoNotAdvance) {
  const auto plain = Draw(10, 20, "Tulumbo");
  const float plainEnd = RasterX();
  // Without the undefined bytes this spells Tulumbo. The NUL is appended as a string of its own,
  // since inside a literal it would end the text early.
  const std::string mixed = std::string("\x01Tu\x1F") + "lu\x81mb" + "\x8Do\x9D" + std::string(1, '\0');
  EXPECT_EQ(Draw(10, 20, mixed), plain);
  EXPECT_EQ(RasterX(), plainEnd);
  EXPECT_EQ(DrawAndFind(10, 20, "\x10\x1F\x81\x8D\x8F\x90\x9D").Count, 0);
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TextOutTest, TheDesktopRectangleIsReadInEveryCall) {
  int reads = 0;
  int right = W, bottom = H;
  const auto previous = platform::SetDesktopRectSource([&] {
    ++reads;
    return platform::Rect{0, 0, right, bottom};
  });
  EXPECT_EQ(DrawAndFind(40, 20, "l").Left, 41);
  right = 2 * W;  // twice as many units across the same pixels: x 40 lands on pixel 20
  // Only the start point scales with the desktop: 40 units become pixel 20, while the l keeps its
  // bearing of one pixel, giving 21.
  EXPECT_EQ(DrawAndFind(40, 20, "l").Left, 21);
  EXPECT_EQ(reads, 2);
  // The source refers to local variables, so it must be replaced before they go out of scope.
  platform::SetDesktopRectSource(previous);
}

// Every combination of depth testing, 2D texturing and lighting, with text and with none.
TEST_F(TextOutTest, StateIsRestoredAndTheColourIsTheFontColour) {
  const GLenum caps[] = {GL_DEPTH_TEST, GL_TEXTURE_2D, GL_LIGHTING};
  glMatrixMode(GL_PROJECTION);
  // Matrices other than identity, here and below, tell a true restore from a mere reset to
  // identity.
  glFrustum(-1, 1, -1, 1, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(0.5f, 0.25f, -3);
  glRotatef(30, 0, 1, 0);
  const Matrix projection = Get(GL_PROJECTION_MATRIX), modelview = Get(GL_MODELVIEW_MATRIX);
  // A base other than the default 0 shows that the caller's value comes back.
  glListBase(7);
  // These fractions are exact in binary, so the colour read back can be compared for equality.
  font.Red = 0.25f;
  font.Green = 0.5f;
  font.Blue = 0.75f;
  font.Alpha = 0.5f;

  for (const std::string text : {"", "Tulumbo"}) {
    for (int combo = 0; combo < 8; ++combo) {
      SCOPED_TRACE("text '" + text + "', combination " + std::to_string(combo));
      // Bit i of combo switches caps[i]: combination 5 enables depth testing and lighting and
      // leaves texturing off.
      for (int i = 0; i < 3; ++i) (combo >> i & 1) ? glEnable(caps[i]) : glDisable(caps[i]);
      // Differs from the font colour, so the checks below prove that TextOut sets the current
      // colour and leaves it set, even for an empty string.
      glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
      font.TextOut(10, 20, text);
      for (int i = 0; i < 3; ++i) EXPECT_EQ(glIsEnabled(caps[i]), (combo >> i & 1) ? GL_TRUE : GL_FALSE);
      GLint mode = 0, listBase = 0, projectionDepth = 0, modelviewDepth = 0;
      glGetIntegerv(GL_MATRIX_MODE, &mode);
      glGetIntegerv(GL_LIST_BASE, &listBase);
      glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
      glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &modelviewDepth);
      EXPECT_EQ(mode, GL_MODELVIEW);
      EXPECT_EQ(listBase, 7);
      // Depth 1 means that each matrix push was matched by a pop; a leak would add up over the 16
      // calls.
      EXPECT_EQ(projectionDepth, 1);
      EXPECT_EQ(modelviewDepth, 1);
      EXPECT_EQ(Get(GL_PROJECTION_MATRIX), projection);
      EXPECT_EQ(Get(GL_MODELVIEW_MATRIX), modelview);
      GLfloat colour[4] = {};
      glGetFloatv(GL_CURRENT_COLOR, colour);
      EXPECT_EQ(colour[0], 0.25f);
      EXPECT_EQ(colour[1], 0.5f);
      EXPECT_EQ(colour[2], 0.75f);
      EXPECT_EQ(colour[3], 0.5f);
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
  }
}

TEST_F(TextOutTest, AnEmptyStringChangesNoPixel) {
  // A background that is not black would reveal a clear as well as a stray glyph.
  glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  const auto before = canvas.Pixels();
  font.TextOut(10, 20, "");
  EXPECT_EQ(canvas.Pixels(), before);
}
