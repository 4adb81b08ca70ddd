/*
 * Turns a text of unknown encoding into valid UTF-8 and folds its long lines to fit a message box.
 * ToDisplayText has to run first, as ShowMessageBox does, because BreakLongLines finds character
 * boundaries by UTF-8 continuation bytes. Neither keeps state between calls.
 */
#include "platform/MessageBox.h"

#include <cstdint>

namespace platform {
namespace {

// Windows-1252 code points of bytes 0x80..0x9F; 0 marks the five unassigned bytes.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

bool IsValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    const unsigned char c = s[i];
    size_t extra;
    uint32_t cp;
    if (c < 0x80) { ++i; continue; }
    if (c >= 0xC2 && c <= 0xDF) { extra = 1; cp = c & 0x1F; }
    else if (c >= 0xE0 && c <= 0xEF) { extra = 2; cp = c & 0x0F; }
    else if (c >= 0xF0 && c <= 0xF4) { extra = 3; cp = c & 0x07; }
    else return false;
    // A sequence cut off by the end of the text is invalid: "caf" plus the single byte E9 fails
    // here and is converted as Windows-1252.
    if (i + extra >= s.size()) return false;
    for (size_t k = 1; k <= extra; ++k) {
      const unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects overlong forms, surrogates and values past 0x10FFFF. Two-byte overlongs never get
    // here, as leads C0 and C1 are refused above.
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += extra + 1;
  }
  return true;
}

// Three bytes at most, so cp must stay below 0x10000; 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string ToDisplayText(const std::string& text) {
  if (IsValidUtf8(text)) return text;
  std::string out;
  out.reserve(text.size() * 2);
  for (unsigned char c : text) {
    uint32_t cp = c;
    // Bytes from 0xA0 up equal their code points; unassigned ones become U+FFFD.
    if (c >= 0x80 && c <= 0x9F) cp = kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : 0xFFFD;
    AppendUtf8(out, cp);
  }
  return out;
}

std::string BreakLongLines(const std::string& text, size_t maxChars) {
  std::string out;
  // maxChars must be at least 1: it divides here, and with 0 the loop below would never advance.
  out.reserve(text.size() + text.size() / maxChars + 1);
  size_t lineStart = 0;
  while (lineStart <= text.size()) {
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string::npos) lineEnd = text.size();
    size_t at = lineStart;
    while (true) {
      // The byte after the first maxChars characters from `at`, and the best break before it.
      size_t limit = at, chars = 0, lastSeparator = 0, lastSpace = 0;
      while (limit < lineEnd && chars < maxChars) {
        if (text[limit] == '/' || text[limit] == '\\') lastSeparator = limit + 1;
        // A space at the start of a piece is no break point, as breaking there would give an empty
        // line.
        if (text[limit] == ' ' && limit > at) lastSpace = limit;
        ++limit;
        while (limit < lineEnd && (text[limit] & 0xC0) == 0x80) ++limit;
        ++chars;
      }
      if (limit == lineEnd) break;
      // A separator wins even over a later space: with maxChars 10, "ab/cd efghijk" becomes "ab/"
      // and "cd efghijk".
      if (lastSeparator > at) {
        out.append(text, at, lastSeparator - at);
        at = lastSeparator;
      } else if (lastSpace > at) {
        out.append(text, at, lastSpace - at);
        at = lastSpace + 1;
      } else {
        out.append(text, at, limit - at);
        at = limit;
      }
      out += '\n';
    }
    out.append(text, at, lineEnd - at);
    if (lineEnd == text.size()) break;
    out += '\n';
    lineStart = lineEnd + 1;
  }
  return out;
}

}  // namespace platform
