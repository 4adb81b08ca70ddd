// The Windows-1252 code page the show's texts are written in, and which of its codes have glyphs.
#pragma once
#include <cstdint>
#include <optional>

namespace font {

// The Unicode code point of a Windows-1252 byte; 0 for the five codes the page leaves undefined (0x81,
// 0x8D, 0x8F, 0x90, 0x9D). Bytes below 0x80 are ASCII, 0xA0 to 0xFF are U+00A0 to U+00FF.
char32_t Cp1252ToUnicode(uint8_t code);

// The Windows-1252 byte of a code point, when the page has one; none for control characters too, since
// they have no glyph to show.
std::optional<uint8_t> UnicodeToPrintableCp1252(char32_t codePoint);

// Whether the font has a glyph for the code: 32 to 126, the defined codes of 128 to 159, and 160 to 255.
bool IsPrintableCp1252(uint8_t code);

}  // namespace font
