/*
 * Turns text into opaque square blocks on a picture, using two constant tables of ink patterns.
 * DrawText walks the text byte by byte: it looks for an accented entry first, paints that entry's
 * accent above the cell, then paints the base letter or the plain glyph through the same Paint
 * helper. The tables are only read, so the calls share no changing state and can come in any
 * order. A new character needs just a table entry, as both HasGlyph and DrawText search the same
 * tables.
 */
#include "tools/media/PixelFont.h"

#include <array>
#include <cassert>

namespace media {
namespace {

struct Glyph {
  char code;
  // Paint reads characters 0 to 4 of each string without checking its length, so a shorter string
  // would be read past its end.
  std::array<const char*, 7> rows;  // 5 characters each, '#' is ink
};

// An accented capital: its base letter with two accent rows drawn above the cell, one row apart.
struct Accented {
  char code;
  char base;
  // Both rows belong to the accent alone; with kAccentRise at 3 they fill the rows 3 and 2 above
  // the cell, and the row just above the letter stays empty.
  std::array<const char*, 2> accent;
};

constexpr Glyph kGlyphs[] = {
    {'A', {" ### ", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'B', {"#### ", "#   #", "#   #", "#### ", "#   #", "#   #", "#### "}},
    {'C', {" ### ", "#   #", "#    ", "#    ", "#    ", "#   #", " ### "}},
    {'D', {"#### ", "#   #", "#   #", "#   #", "#   #", "#   #", "#### "}},
    {'E', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#####"}},
    {'F', {"#####", "#    ", "#    ", "#### ", "#    ", "#    ", "#    "}},
    {'G', {" ### ", "#   #", "#    ", "# ###", "#   #", "#   #", " ####"}},
    {'H', {"#   #", "#   #", "#   #", "#####", "#   #", "#   #", "#   #"}},
    {'I', {" ### ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'J', {"  ###", "   # ", "   # ", "   # ", "   # ", "#  # ", " ##  "}},
    {'K', {"#   #", "#  # ", "# #  ", "##   ", "# #  ", "#  # ", "#   #"}},
    {'L', {"#    ", "#    ", "#    ", "#    ", "#    ", "#    ", "#####"}},
    {'M', {"#   #", "## ##", "# # #", "# # #", "#   #", "#   #", "#   #"}},
    {'N', {"#   #", "#   #", "##  #", "# # #", "#  ##", "#   #", "#   #"}},
    {'O', {" ### ", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'P', {"#### ", "#   #", "#   #", "#### ", "#    ", "#    ", "#    "}},
    {'Q', {" ### ", "#   #", "#   #", "#   #", "# # #", "#  # ", " ## #"}},
    {'R', {"#### ", "#   #", "#   #", "#### ", "# #  ", "#  # ", "#   #"}},
    {'S', {" ####", "#    ", "#    ", " ### ", "    #", "    #", "#### "}},
    {'T', {"#####", "  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'U', {"#   #", "#   #", "#   #", "#   #", "#   #", "#   #", " ### "}},
    {'V', {"#   #", "#   #", "#   #", "#   #", "#   #", " # # ", "  #  "}},
    {'W', {"#   #", "#   #", "#   #", "# # #", "# # #", "# # #", " # # "}},
    {'X', {"#   #", "#   #", " # # ", "  #  ", " # # ", "#   #", "#   #"}},
    {'Y', {"#   #", "#   #", " # # ", "  #  ", "  #  ", "  #  ", "  #  "}},
    {'Z', {"#####", "    #", "   # ", "  #  ", " #   ", "#    ", "#####"}},
    {'0', {" ### ", "#   #", "#  ##", "# # #", "##  #", "#   #", " ### "}},
    {'1', {"  #  ", " ##  ", "  #  ", "  #  ", "  #  ", "  #  ", " ### "}},
    {'2', {" ### ", "#   #", "    #", "   # ", "  #  ", " #   ", "#####"}},
    {'3', {"#####", "   # ", "  #  ", "   # ", "    #", "#   #", " ### "}},
    {'4', {"   # ", "  ## ", " # # ", "#  # ", "#####", "   # ", "   # "}},
    {'5', {"#####", "#    ", "#### ", "    #", "    #", "#   #", " ### "}},
    {'6', {"  ## ", " #   ", "#    ", "#### ", "#   #", "#   #", " ### "}},
    {'7', {"#####", "    #", "   # ", "  #  ", " #   ", " #   ", " #   "}},
    {'8', {" ### ", "#   #", "#   #", " ### ", "#   #", "#   #", " ### "}},
    {'9', {" ### ", "#   #", "#   #", " ####", "    #", "   # ", " ##  "}},
    {' ', {"     ", "     ", "     ", "     ", "     ", "     ", "     "}},
    {'!', {"  #  ", "  #  ", "  #  ", "  #  ", "  #  ", "     ", "  #  "}},
    {',', {"     ", "     ", "     ", "     ", "  ## ", "   # ", "  #  "}},
    {'.', {"     ", "     ", "     ", "     ", "     ", " ##  ", " ##  "}},
    {'-', {"     ", "     ", "     ", "#####", "     ", "     ", "     "}},
    {'\'', {"  #  ", "  #  ", " #   ", "     ", "     ", "     ", "     "}},
    {'\xA1', {"  #  ", "     ", "  #  ", "  #  ", "  #  ", "  #  ", "  #  "}},
};

// Each base must have its own entry in kGlyphs, because DrawText looks it up there after painting
// the accent.
constexpr Accented kAccented[] = {
    {'\xD1', 'N', {" ## #", "#  # "}},
    {'\xD3', 'O', {"   # ", "  #  "}},
};

// Shifts only a to z; every other byte passes unchanged, so a lower-case accented letter such as
// 0xF1 doesn't become 0xD1 and finds no glyph.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

// Linear search after folding to capitals, so 'q' and 'Q' give the same entry. The result points
// into the constant table and stays valid; null means the character is not in it.
const Glyph* Find(char c) {
  c = Upper(c);
  for (const Glyph& g : kGlyphs) {
    if (g.code == c) return &g;
  }
  return nullptr;
}

// Compares the byte as it is, without Upper; null is the normal answer for plain characters.
const Accented* FindAccented(char c) {
  for (const Accented& a : kAccented) {
    if (a.code == c) return &a;
  }
  return nullptr;
}

// Paints rows of 5-character ink patterns with the top of the first row at y.
template <size_t N>
void Paint(RgbImage& image, int left, int y, int scale, const std::array<const char*, N>& rows, Rgb colour) {
  for (size_t row = 0; row < N; ++row) {
    for (int col = 0; col < 5; ++col) {
      if (rows[row][col] != '#') continue;
      const int top = y + int(row) * scale;
      for (int py = top; py < top + scale; ++py) {
        // Clipping is done per pixel because RgbImage::At asserts its range; text may therefore
        // start at negative coordinates or run over the right edge.
        if (py < 0 || py >= image.height) continue;
        // Each ink character becomes a scale x scale square: with left 100, scale 9 and col 2 it
        // covers px 118 to 126.
        for (int px = left + col * scale; px < left + (col + 1) * scale; ++px) {
          if (px < 0 || px >= image.width) continue;
          Store(image.At(px, py), colour);
        }
      }
    }
  }
}

}  // namespace

bool HasGlyph(char c) { return Find(c) != nullptr || FindAccented(c) != nullptr; }

int TextWidth(std::string_view text, int scale) {
  // Without this the formula below would give -1 * scale for an empty text.
  if (text.empty()) return 0;
  // Six columns per character, less the empty one after the last: 8 characters at scale 9 give (48
  // - 1) * 9 = 423 pixels.
  return (int(text.size()) * 6 - 1) * scale;
}

void DrawText(RgbImage& image, int x, int y, int scale, std::string_view text, Rgb colour) {
  assert(scale > 0);
  for (size_t i = 0; i < text.size(); ++i) {
    // The advance of 6 font pixels must match the 6 in TextWidth, or centred text would drift off
    // centre.
    const int left = x + int(i) * 6 * scale;
    const Accented* accented = FindAccented(text[i]);
    if (accented) Paint(image, left, y - kAccentRise * scale, scale, accented->accent, colour);
    const Glyph* glyph = Find(accented ? accented->base : text[i]);
    assert(glyph != nullptr && "character without a glyph");
    // Where asserts are compiled out, a character without a glyph is skipped but still takes up
    // its cell.
    if (glyph) Paint(image, left, y, scale, glyph->rows, colour);
  }
}

}  // namespace media
