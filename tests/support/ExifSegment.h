// JPEG fixtures with an EXIF orientation: the APP1 segment that carries the tag.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <vector>

// An APP1 segment holding IFD0 with the one tag Orientation, in either byte order.
inline std::vector<uint8_t> ExifOrientationSegment(int orientation, bool bigEndian) {
  std::vector<uint8_t> segment = {0xFF, 0xE1, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
  std::vector<uint8_t>& tiff = segment;
  auto u16 = [&](unsigned v) {
    if (bigEndian) tiff.insert(tiff.end(), {uint8_t(v >> 8), uint8_t(v)});
    else tiff.insert(tiff.end(), {uint8_t(v), uint8_t(v >> 8)});
  };
  auto u32 = [&](unsigned v) {
    if (bigEndian) { u16(v >> 16); u16(v & 0xFFFF); }
    else { u16(v & 0xFFFF); u16(v >> 16); }
  };
  tiff.insert(tiff.end(), bigEndian ? std::initializer_list<uint8_t>{'M', 'M'} : std::initializer_list<uint8_t>{'I', 'I'});
  u16(42);
  u32(8);       // IFD0 right after the header
  u16(1);       // one entry
  u16(0x0112);  // Orientation
  u16(3);       // SHORT
  u32(1);
  u16(unsigned(orientation));
  u16(0);
  u32(0);       // no next IFD
  const size_t length = segment.size() - 2;
  segment[2] = uint8_t(length >> 8);
  segment[3] = uint8_t(length);
  return segment;
}
