/*
 * Converts the Windows-1252 greeting lines to numbered UTF-8 text, one character at a time through
 * AppendUtf8.
 */
#include "tools/check/GreetingListing.h"

#include "font/Cp1252.h"

namespace {

// Writes one, two or three bytes by the size of c; for example U+20AC becomes E2 82 AC. There is
// no four-byte form, so c must stay below U+10000.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::vector<std::string> ListGreetingLines(const app::GreetingLineSet& lines) {
  size_t count = lines.size();
  while (count > 0 && lines[count - 1].empty()) --count;
  std::vector<std::string> listed;
  for (size_t i = 0; i < count; ++i) {
    std::string text;
    for (const char code : lines[i]) {
      // The cast keeps codes from 0x80 up positive where char is signed.
      const char32_t c = font::Cp1252ToUnicode(uint8_t(code));
      AppendUtf8(text, c == 0 ? U'?' : c);  // Windows-1252 reaches U+2122 at most: three bytes
    }
    // Gaps keep their number, so the listing matches the line positions; if all lines are empty,
    // nothing is listed.
    listed.push_back((i + 1 < 10 ? " " : "") + std::to_string(i + 1) + ". " + (text.empty() ? "(empty)" : text));
  }
  return listed;
}
