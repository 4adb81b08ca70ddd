// The scroller's thirteen greeting lines: the designed ones, or a user's own from a UTF-8 text file.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace app {

constexpr size_t kGreetingLineCount = 13;
using GreetingLineSet = std::array<std::string, kGreetingLineCount>;  // Windows-1252 bytes, top line first

// The designed lines (ASCII, so the same bytes in UTF-8 and Windows-1252).
const GreetingLineSet& DesignedGreetingLines();

// The designed lines as a file that ReadGreetingLines reads back to them: one line each, "\n" after each.
std::string DesignedGreetingLinesText();

struct GreetingLinesRead {
  bool Ok = false;
  GreetingLineSet Lines;              // when Ok; lines past the file's last one are empty
  std::string Error;                  // when not Ok: why, naming the line or the count and the limit
  std::vector<std::string> Warnings;  // characters shown as "?", each naming its line and column
};

// Converts UTF-8 text, one greeting line per text line, to the lines shown. "\n" or "\r\n" end a line;
// a byte-order mark at the start is skipped; the last line needs no line end. Empty lines stay (a gap in
// the scroller). More than 13 lines is an error (empty lines at the end beyond 13 are dropped first), so
// is a line that is not valid UTF-8. A character without a Windows-1252 glyph, controls such as a tab
// included, becomes "?" with a warning. Line and column numbers count from 1, columns in characters.
GreetingLinesRead ConvertGreetingLines(std::string_view utf8);

// Reads and converts a file; an error names the file (a missing or unreadable file, or not a regular one).
GreetingLinesRead ReadGreetingLinesFile(const std::string& fileName);

}  // namespace app
