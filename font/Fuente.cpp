#include "font/Fuente.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "font/Cp1252.h"
#include "font/GlyphBitmap.h"
#include "font/Typeface.h"
#include "platform/Desktop.h"

namespace font {

namespace {
constexpr GLuint FirstCode = 32;
constexpr GLsizei GlyphCount = 224;  // codes 32 to 255
// Codes below this are ASCII and rendered by their own value, as the designed 96 glyphs were; the codes
// above it by the Unicode character Windows-1252 gives them.
constexpr GLuint FirstCodePageCode = 128;
constexpr FT_UInt EmPixels = 18;
constexpr const char* TypefacePattern = "Arial:bold";

// Switches a capability off for the object's life when it was on, and back on in Restore.
struct SuspendedCapability {
  GLenum Cap;
  bool WasOn;
  explicit SuspendedCapability(GLenum cap) : Cap(cap), WasOn(glIsEnabled(cap) == GL_TRUE) {
    if (WasOn) glDisable(cap);
  }
  void Restore() const {
    if (WasOn) glEnable(Cap);
  }
};
}  // namespace

TFuente::TFuente() { SetupTypeface(); }

void TFuente::SetupTypeface() {
  const font::Typeface typeface(font::FindTypefaceFile(TypefacePattern), EmPixels);
  MakeGlyphLists(typeface.Face());
}

void TFuente::MakeGlyphLists(FT_Face face) {
  ListBase = glGenLists(GlyphCount);
  if (!face || ListBase == 0) return;

  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  // Mesa reports running out of memory for a null bitmap in a list, even a 0 x 0 one.
  static const GLubyte noBits = 0;
  font::GlyphBitmap glyph;
  for (GLuint i = 0; i < GLuint(GlyphCount); ++i) {
    const GLuint code = FirstCode + i;
    const FT_ULong character = code < FirstCodePageCode ? code : font::Cp1252ToUnicode(uint8_t(code));
    if (character == 0 || !font::RenderMonoGlyph(face, character, glyph)) continue;
    glNewList(ListBase + i, GL_COMPILE);
    glBitmap(glyph.Width, glyph.Rows, glyph.XOrig, glyph.YOrig, glyph.XMove, 0.0f,
             glyph.Bits.empty() ? &noBits : glyph.Bits.data());
    glEndList();
  }
  glPopClientAttrib();
}

void TFuente::TextOut(int32_t X, int32_t Y, const std::string& text) {
  TextOut(X, Y, text, platform::GetDesktopRect());
}

void TFuente::TextOut(int32_t X, int32_t Y, const std::string& text, const platform::Rect& desktop) {
  const SuspendedCapability depthTest(GL_DEPTH_TEST);
  const SuspendedCapability texture2D(GL_TEXTURE_2D);
  const SuspendedCapability lighting(GL_LIGHTING);

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, double(desktop.Right), 0.0, double(desktop.Bottom), -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  glColor4f(Red, Green, Blue, Alpha);
  glRasterPos2i(X, Y);

  glPushAttrib(GL_LIST_BIT);
  glListBase(ListBase - FirstCode);
  // With no block (ListBase 0) the bytes would name lists of others.
  if (ListBase != 0) glCallLists(GLsizei(text.size()), GL_UNSIGNED_BYTE, text.data());

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();

  texture2D.Restore();
  lighting.Restore();
  depthTest.Restore();
  glPopAttrib();
}

}  // namespace font
