// The scroller's thirteen greeting lines: the designed ones, or a user's own from a UTF-8 text file.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace app {

constexpr size_t kGreetingLineCount = 13;

// The longest line taken, in characters. The font's glyphs advance 4 to 18 pixels, about 10 in ordinary
// text, and a line starts 170 to 230 pixels from the left edge: even a 3840-pixel (4K) screen ends
// ordinary text after about 360 characters. Every character is drawn in every frame, seen or not (a few
// microseconds each in Mesa's software renderer), so the limit also bounds the scroller's drawing time.
constexpr size_t kMaxGreetingLineCharacters = 400;
// The largest file taken, in bytes: thirteen of the longest lines in 4-byte characters, each ending in
// "\r\n", after a byte-order mark, rounded up; what is left is room for empty lines at the end.
constexpr size_t kMaxGreetingFileBytes = 32 * 1024;
static_assert(kMaxGreetingFileBytes >= 3 + kGreetingLineCount * (4 * kMaxGreetingLineCharacters + 2));

using GreetingLineSet = std::array<std::string, kGreetingLineCount>;  // Windows-1252 bytes, top line first

// The designed lines (ASCII, so the same bytes in UTF-8 and Windows-1252).
const GreetingLineSet& DesignedGreetingLines();

// The designed lines as a file that ReadGreetingLines reads back to them: one line each, "\n" after each.
std::string DesignedGreetingLinesText();

struct GreetingLinesRead {
  bool Ok = false;
  GreetingLineSet Lines;              // when Ok; lines past the file's last one are empty
  std::string Error;                  // when not Ok: why, naming the line or the count and the limit
  std::vector<std::string> Warnings;  // when Ok, one a line with characters shown as "?": how many, the first
  size_t UnshownCharacters = 0;       // when Ok, the characters shown as "?" in all lines
};

// Converts UTF-8 text, one greeting line per text line, to the lines shown. "\n", "\r\n" and a lone "\r"
// each end a line; a byte-order mark at the start is skipped; the last line needs no line end. Empty lines
// stay (a gap in the scroller). Errors: more than 13 lines (empty lines at the end beyond 13 are dropped
// first), and, naming the line, a line longer than kMaxGreetingLineCharacters or not valid UTF-8. A
// character without a Windows-1252 glyph, controls such as a tab included, becomes "?", with one warning
// for its line. Line and column numbers count from 1, columns in characters.
GreetingLinesRead ConvertGreetingLines(std::string_view utf8);

// Reads and converts a file; an error names the file (a missing or unreadable file, not a regular one,
// or one larger than kMaxGreetingFileBytes). Never reads more than kMaxGreetingFileBytes + 1 bytes.
GreetingLinesRead ReadGreetingLinesFile(const std::string& fileName);

}  // namespace app
