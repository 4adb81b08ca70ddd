/*
 * Translates between Windows-1252 bytes and Unicode with one table for 0x80 to 0x9F; outside that
 * range the number is the same on both sides. The printable test and both directions read this
 * table, so changing an entry changes all three.
 */
#include "font/Cp1252.h"

namespace font {

namespace {

// U+0000 where Windows-1252 defines no character.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

}  // namespace

char32_t Cp1252ToUnicode(uint8_t code) {
  if (code >= 0x80 && code < 0xA0) return kHighControls[code - 0x80];
  return code;
}

bool IsPrintableCp1252(uint8_t code) {
  if (code < 0x20 || code == 0x7F) return false;
  return Cp1252ToUnicode(code) != 0;
}

std::optional<uint8_t> UnicodeToPrintableCp1252(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
    const uint8_t code = uint8_t(codePoint);
    if (IsPrintableCp1252(code)) return code;
    return std::nullopt;
  }
  // U+20AC matches at i = 0 and gives 0x80. U+0080 to U+009F also come here and find nothing.
  for (uint8_t i = 0; i < 32; ++i)
    if (kHighControls[i] != 0 && kHighControls[i] == codePoint) return uint8_t(0x80 + i);
  return std::nullopt;
}

}  // namespace font
