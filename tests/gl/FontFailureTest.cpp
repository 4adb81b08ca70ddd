/*
 * Checks that text output degrades to drawing nothing when no typeface is found, when a file
 * cannot be opened as a font, or when no display lists were allocated. The first test pins the
 * face these cases do without. The others share one helper that draws codes 32 to 127 and then
 * inspects pixels, raster position, GL error and matrix mode.
 */
#include <GL/gl.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <string>

#include "FontTestSupport.h"
#include "MessageBoxCapture.h"
#include "NoFontsInstalled.h"
#include "TempDir.h"
#include "font/Fuente.h"
#include "font/Typeface.h"

using font::TFuente;

namespace {
constexpr int W = 128, H = 48;

// The font draws nothing, does not move the raster position and leaves no error behind.
void ExpectDrawsNothing(FontCanvas& canvas, TFuente& font) {
  canvas.Clear();
  std::string everyCode;
  for (int c = 32; c < 128; ++c) everyCode += char(c);
  font.TextOut(10, 20, everyCode);
  EXPECT_EQ(FindLit(canvas.Pixels(), W, H).Count, 0);
  EXPECT_EQ(RasterX(), 10);  // the start point is set; no glyph moves it on
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);
}
}  // namespace

TEST(FontFailure, TheInstalledTypefaceIsFound) {
  const std::string file = font::FindTypefaceFile("Arial:bold");
  ASSERT_FALSE(file.empty());
  const font::Typeface typeface(file, 18);
  ASSERT_NE(typeface.Face(), nullptr);
  EXPECT_STREQ(typeface.Face()->family_name, "Liberation Sans");
  EXPECT_TRUE(typeface.Face()->style_flags & FT_STYLE_FLAG_BOLD);
  EXPECT_EQ(typeface.Face()->size->metrics.y_ppem, 18);
}

TEST(FontFailure, WithNoFontInstalledTheListsStayEmptyAndNothingIsShown) {
  FontCanvas canvas(W, H);
  MessageBoxCapture boxes;
  // Must precede the font, whose constructor looks up the typeface.
  NoFontsInstalled noFonts;
  EXPECT_EQ(font::FindTypefaceFile("Arial:bold"), "");
  TFuente font;
  EXPECT_NE(font.ListBase, 0u);
  ExpectDrawsNothing(canvas, font);
  EXPECT_TRUE(boxes.Boxes.empty());
}

TEST(FontFailure, AFileFreeTypeCannotOpenGivesNoFaceAndEmptyLists) {
  FontCanvas canvas(W, H);
  TempDir dir;
  // The length is explicit because the literal starts with a NUL, where a plain C string would
  // end.
  const std::string notAFont = dir.Write("broken.ttf", std::string("\0\1\0\0 this is no font", 21));
  for (const std::string& file : {notAFont, dir.File("missing.ttf"), std::string()}) {
    SCOPED_TRACE(file);
    const font::Typeface typeface(file, 18);
    EXPECT_EQ(typeface.Face(), nullptr);
    TFuente font;
    // The constructor has already filled the lists from the installed typeface, so a null face
    // must empty them again.
    font.MakeGlyphLists(typeface.Face());
    ExpectDrawsNothing(canvas, font);
  }
}

TEST(FontFailure, WithNoListBlockTheBytesNameNoOneElsesLists) {
  FontCanvas canvas(W, H);
  const GLuint others = glGenLists(1);
  glNewList(others, GL_COMPILE);
  const GLubyte noBits = 0;
  glBitmap(0, 0, 0, 0, 40, 0, &noBits);
  glEndList();
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  TFuente font;
  font.ListBase = 0;  // what a failed allocation leaves
  // A byte c calls list ListBase + c - 32, so with base 0 this byte would name the list above. If
  // others is 1, the text is code 33, and calling its list would move the raster position from 10
  // to 50.
  const std::string text(1, char(32 + others));
  ExpectDrawsNothing(canvas, font);
  font.TextOut(10, 20, text);
  EXPECT_EQ(RasterX(), 10);
}
