#include "app/GreetingLines.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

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

std::vector<std::string_view> SplitLines(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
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

GreetingLinesRead ConvertGreetingLines(std::string_view utf8) {
  GreetingLinesRead read;
  std::vector<std::string_view> lines = SplitLines(utf8);
  while (lines.size() > kGreetingLineCount && lines.back().empty()) lines.pop_back();
  if (lines.size() > kGreetingLineCount) {
    read.Error = std::to_string(lines.size()) + " lines; a card shows at most " + std::to_string(kGreetingLineCount);
    return read;
  }
  for (size_t l = 0; l < lines.size(); ++l) {
    const std::string_view line = lines[l];
    std::string& shown = read.Lines[l];
    size_t column = 1;
    for (size_t at = 0; at < line.size(); ++column) {
      const std::optional<char32_t> codePoint = NextCodePoint(line, at);
      if (!codePoint) {
        read.Error = "line " + std::to_string(l + 1) + " is not UTF-8 text (a bad byte at column " +
                     std::to_string(column) + ")";
        return read;
      }
      if (const std::optional<uint8_t> code = font::UnicodeToPrintableCp1252(*codePoint)) {
        shown += char(*code);
      } else {
        shown += '?';
        read.Warnings.push_back("line " + std::to_string(l + 1) + ", column " + std::to_string(column) + ": " +
                                CodePointName(*codePoint) + " has no glyph in the card's font; it shows as \"?\"");
      }
    }
  }
  read.Ok = true;
  return read;
}

GreetingLinesRead ReadGreetingLinesFile(const std::string& fileName) {
  GreetingLinesRead read;
  std::error_code error;
  const std::filesystem::path path = platform::PathFromUtf8(fileName);
  if (!std::filesystem::is_regular_file(path, error)) {
    read.Error = fileName + ": " + (std::filesystem::exists(path, error) ? "not a regular file" : "no such file");
    return read;
  }
  std::ifstream in(fileName, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!in) {
    read.Error = fileName + ": cannot be read (" + std::strerror(errno) + ")";
    return read;
  }
  read = ConvertGreetingLines(bytes);
  if (!read.Ok) read.Error = fileName + ": " + read.Error;
  for (std::string& warning : read.Warnings) warning = fileName + ": " + warning;
  return read;
}

}  // namespace app
