#include "app/GreetingLines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include "app/PathCheck.h"
#include "font/Cp1252.h"
#include "platform/Utf8Path.h"

namespace app {

namespace {

// Decodes the character starting at text[at] and moves `at` past it; none when the bytes there are not
// a well-formed UTF-8 sequence (overlong forms, surrogates and code points past U+10FFFF included).
std::optional<char32_t> NextCodePoint(std::string_view text, size_t& at) {
  const uint8_t lead = uint8_t(text[at]);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  size_t length;
  char32_t codePoint;
  char32_t smallest;
  if ((lead & 0xE0) == 0xC0) {
    length = 2, codePoint = lead & 0x1F, smallest = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, codePoint = lead & 0x0F, smallest = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, codePoint = lead & 0x07, smallest = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < length) return std::nullopt;
  for (size_t i = 1; i < length; ++i) {
    const uint8_t next = uint8_t(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
    return std::nullopt;
  at += length;
  return codePoint;
}

std::string CodePointName(char32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", unsigned(codePoint));
  return name;
}

// "\n", "\r\n" and a lone "\r" each end a line.
std::vector<std::string_view> SplitLines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    const size_t endLength = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    text.remove_prefix(end + endLength);
  }
  return lines;
}

std::string LineName(size_t index) { return "line " + std::to_string(index + 1); }

std::string UnshownWarning(size_t index, size_t count, char32_t first, size_t firstColumn) {
  const std::string where = CodePointName(first) + " at column " + std::to_string(firstColumn);
  return LineName(index) + ": " +
         (count == 1
              ? "1 character shows as \"?\" (no glyph in the card's font), " + where
              : std::to_string(count) + " characters show as \"?\" (no glyph in the card's font), the first " + where);
}

GreetingLinesRead Refused(std::string error) {
  GreetingLinesRead read;
  read.Error = std::move(error);
  return read;
}

// Converts one line into `shown`, adding its warning to `read`; false, with the reason in `error`, when
// the line is too long or not UTF-8.
bool ConvertLine(std::string_view line, size_t index, std::string& shown, GreetingLinesRead& read,
                 std::string& error) {
  size_t unshown = 0, firstColumn = 0;
  char32_t first = 0;
  size_t column = 1;
  for (size_t at = 0; at < line.size(); ++column) {
    if (column > kMaxGreetingLineCharacters) {
      error = LineName(index) + " is longer than " + std::to_string(kMaxGreetingLineCharacters) +
                   " characters; a card shows at most " + std::to_string(kMaxGreetingLineCharacters) + " on a line";
      return false;
    }
    const std::optional<char32_t> codePoint = NextCodePoint(line, at);
    if (!codePoint) {
      error = LineName(index) + " is not UTF-8 text (a bad byte at column " + std::to_string(column) +
                   "); save the file as UTF-8 text";
      return false;
    }
    if (const std::optional<uint8_t> code = font::UnicodeToPrintableCp1252(*codePoint)) {
      shown += char(*code);
    } else {
      shown += '?';
      if (unshown++ == 0) first = *codePoint, firstColumn = column;
    }
  }
  if (unshown > 0) read.Warnings.push_back(UnshownWarning(index, unshown, first, firstColumn));
  read.UnshownCharacters += unshown;
  return true;
}

// The conversion of the whole text, or of its first bytes when `cutShort` (the file is larger than any
// card's): then the first fault in them is the reason, else the size.
GreetingLinesRead Convert(std::string_view utf8, bool cutShort) {
  GreetingLinesRead read;
  std::vector<std::string_view> lines = SplitLines(utf8);
  while (lines.size() > kGreetingLineCount && lines.back().empty()) lines.pop_back();
  if (lines.size() > kGreetingLineCount)
    return Refused((cutShort ? "more than " + std::to_string(kGreetingLineCount) : std::to_string(lines.size())) +
                   " lines; a card shows at most " + std::to_string(kGreetingLineCount));
  // In the bytes of a file cut short, the line at the cut is longer than a line may be (the file limit
  // leaves room for thirteen of the longest), so its cut end is never read as a fault of its own.
  std::string error;
  for (size_t l = 0; l < lines.size(); ++l)
    if (!ConvertLine(lines[l], l, read.Lines[l], read, error)) return Refused(error);
  // What makes the file so large then is empty lines after the last one shown.
  if (cutShort)
    return Refused("larger than " + std::to_string(kMaxGreetingFileBytes) + " bytes, with empty lines from " +
                   LineName(kGreetingLineCount) + " on; " + std::to_string(kGreetingLineCount) + " lines of " +
                   std::to_string(kMaxGreetingLineCharacters) + " characters take less");
  read.Ok = true;
  return read;
}

}  // namespace

const GreetingLineSet& DesignedGreetingLines() {
  static const GreetingLineSet lines = {
      "Tulumbo",     "quiere", "una feliz navidad", "------------------", "Credits:", "Halcon Rojo",    "Tio Nevado",
      "Raton Veloz", "Mago",   "Lobo Gris",         "Buho",               "Mano de Hierro", "Y TU!!!"};
  return lines;
}

std::string DesignedGreetingLinesText() {
  std::string text;
  for (const std::string& line : DesignedGreetingLines()) text += line + "\n";
  return text;
}

GreetingLinesRead ConvertGreetingLines(std::string_view utf8) { return Convert(utf8, false); }

GreetingLinesRead ReadGreetingLinesFile(const std::string& fileName) {
  GreetingLinesRead read;
  if (const std::string why = WhyNotARegularFile(fileName); !why.empty()) {
    read.Error = fileName + ": " + why;
    return read;
  }
  std::ifstream in(platform::PathFromUtf8(fileName), std::ios::binary);
  std::string bytes(kMaxGreetingFileBytes + 1, '\0');
  in.read(bytes.data(), std::streamsize(bytes.size()));
  if (in.bad() || (in.fail() && !in.eof())) {
    read.Error = fileName + ": cannot be read (" + std::strerror(errno) + ")";
    return read;
  }
  bytes.resize(size_t(in.gcount()));
  read = Convert(bytes, bytes.size() > kMaxGreetingFileBytes);
  if (!read.Ok) read.Error = fileName + ": " + read.Error;
  for (std::string& warning : read.Warnings) warning = fileName + ": " + warning;
  return read;
}

}  // namespace app
